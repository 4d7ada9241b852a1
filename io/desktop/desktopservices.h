#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// The one way the native side reaches the desktop: file and folder dialogs, message and
// progress boxes, and handing an address to the desktop's own program. Modal native
// dialogs cannot be answered by a test, so tests install their own implementation with
// setInstance() and answer from a script.
class DesktopServices
{
public:
    virtual ~DesktopServices();

    // The file and folder dialogs start in folder, or in the documents folder when it is empty.
    virtual QString openFileName(const QString &caption, const QString &folder, const QString &filter);
    virtual QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter);
    virtual QString saveFileName(const QString &caption, const QString &folder, const QString &filter);
    virtual QString existingFolder(const QString &caption, const QString &folder);

    virtual QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A modal progress box; only one is shown at a time. progressCanceled() says whether the
    // user asked to stop the work that drives it.
    virtual void beginProgress(const QString &title, const QString &label, int maximum);
    virtual void setProgress(int value, const QString &label = QString());
    virtual bool progressCanceled() const;
    virtual void endProgress();

    virtual bool openUrl(const QUrl &url);

    // The process-wide instance: the desktop implementation unless a test set its own.
    // setInstance does not take ownership; nullptr restores the desktop implementation.
    static DesktopServices *instance();
    static void setInstance(DesktopServices *services);

private:
    class QProgressDialog *m_progress = nullptr;
};
