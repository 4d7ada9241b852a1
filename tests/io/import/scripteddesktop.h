#pragma once

#include "desktopservices.h"

#include <QList>
#include <QStringList>

// The desktop seam answered from a script: dialogs return what the test set, messages and
// progress are recorded, and a cancel can be scheduled after a number of progress steps.
class ScriptedDesktop : public DesktopServices
{
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    ScriptedDesktop();
    ~ScriptedDesktop() override;

    QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter) override;
    QString existingFolder(const QString &caption, const QString &folder) override;
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    void beginProgress(const QString &title, const QString &label, int maximum) override;
    void setProgress(int value, const QString &label) override;
    bool progressCanceled() const override;
    void endProgress() override;

    QStringList filesToOpen;
    QString folderToOpen;
    QStringList captions;
    QList<Message> messages;
    // Cancels once the progress has reached this value; 0 never cancels.
    int cancelAtProgress = 0;
    int progressValue = 0;
    int progressMaximum = -1;
    bool progressOpen = false;
};
