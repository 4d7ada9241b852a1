#include "scripteddesktop.h"

ScriptedDesktop::ScriptedDesktop()
{
    DesktopServices::setInstance(this);
}

ScriptedDesktop::~ScriptedDesktop()
{
    DesktopServices::setInstance(nullptr);
}

QStringList ScriptedDesktop::openFileNames(const QString &caption, const QString &, const QString &filter)
{
    captions << caption << filter;
    return filesToOpen;
}

QString ScriptedDesktop::existingFolder(const QString &caption, const QString &)
{
    captions << caption;
    return folderToOpen;
}

QMessageBox::StandardButton ScriptedDesktop::message(QMessageBox::Icon icon, const QString &title,
                                                     const QString &text, QMessageBox::StandardButtons,
                                                     QMessageBox::StandardButton)
{
    messages.append({icon, title, text});
    return QMessageBox::Ok;
}

void ScriptedDesktop::beginProgress(const QString &, const QString &, int maximum)
{
    progressOpen = true;
    progressMaximum = maximum;
    progressValue = 0;
}

void ScriptedDesktop::setProgress(int value, const QString &)
{
    progressValue = value;
}

bool ScriptedDesktop::progressCanceled() const
{
    return cancelAtProgress > 0 && progressValue >= cancelAtProgress;
}

void ScriptedDesktop::endProgress()
{
    progressOpen = false;
}
