#pragma once

#include "desktopservices.h"

// A desktop for unattended runs (the benchmark, the fuzz targets): every message is answered
// with OK at once and no progress box is shown.
class SilentDesktop : public DesktopServices
{
public:
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    void beginProgress(const QString &title, const QString &label, int maximum) override;
    void setProgress(int value, const QString &label) override;
    bool progressCanceled() const override;
    void endProgress() override;
};
