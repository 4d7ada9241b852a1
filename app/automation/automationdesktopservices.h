#pragma once

#include "desktopservices.h"

class AutomationDialogs;

// The native seam in a program driven by a test: every question waits for the test's
// answer instead of a modal dialog, and addresses handed to the desktop open nothing: no
// other program starts on the test's screen.
class AutomationDesktopServices : public DesktopServices
{
public:
    explicit AutomationDesktopServices(AutomationDialogs *dialogs);

    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString existingFolder(const QString &caption, const QString &folder) override;

    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;

    void beginProgress(const QString &title, const QString &label, int maximum) override;
    void setProgress(int value, const QString &label) override;
    bool progressCanceled() const override;
    void endProgress() override;

    bool openUrl(const QUrl &url) override;

private:
    QStringList askForPaths(const QString &kind, const QString &caption, const QString &folder,
                            const QString &filter);

    AutomationDialogs *m_dialogs;
};
