#include "desktopservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProgressDialog>
#include <QStandardPaths>

namespace {

DesktopServices *s_override = nullptr;

// A dialog given no folder starts in the user's documents, not in the working folder of
// the process, which means nothing to the user.
QString startFolder(const QString &folder)
{
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : folder;
}

} // namespace

DesktopServices::~DesktopServices()
{
    delete m_progress;
}

QString DesktopServices::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(nullptr, caption, startFolder(folder), filter);
}

QStringList DesktopServices::openFileNames(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileNames(nullptr, caption, startFolder(folder), filter);
}

QString DesktopServices::saveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(nullptr, caption, startFolder(folder), filter);
}

QString DesktopServices::existingFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, startFolder(folder));
}

QMessageBox::StandardButton DesktopServices::message(QMessageBox::Icon icon, const QString &title, const QString &text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons);
    // Messages quote file names and text read from files: never rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void DesktopServices::beginProgress(const QString &title, const QString &label, int maximum)
{
    delete m_progress;
    m_progress = new QProgressDialog(label, QApplication::translate("DesktopServices", "Cancel"), 0, maximum);
    m_progress->setWindowTitle(title);
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setMinimumDuration(0);
    m_progress->setValue(0);
}

void DesktopServices::setProgress(int value, const QString &label)
{
    if (!m_progress)
        return;
    if (!label.isEmpty())
        m_progress->setLabelText(label);
    m_progress->setValue(value);
}

bool DesktopServices::progressCanceled() const
{
    return m_progress && m_progress->wasCanceled();
}

void DesktopServices::endProgress()
{
    delete m_progress;
    m_progress = nullptr;
}

bool DesktopServices::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

DesktopServices *DesktopServices::instance()
{
    if (s_override)
        return s_override;
    static DesktopServices desktop;
    return &desktop;
}

void DesktopServices::setInstance(DesktopServices *services)
{
    s_override = services;
}
