#include "silentdesktop.h"

QMessageBox::StandardButton SilentDesktop::message(QMessageBox::Icon, const QString &, const QString &,
                                                   QMessageBox::StandardButtons, QMessageBox::StandardButton)
{
    return QMessageBox::Ok;
}

void SilentDesktop::beginProgress(const QString &, const QString &, int) {}

void SilentDesktop::setProgress(int, const QString &) {}

bool SilentDesktop::progressCanceled() const
{
    return false;
}

void SilentDesktop::endProgress() {}
