#pragma once

#include <QApplication>

class AppHelper;

// The application object. Besides being the Qt application it hands the desktop's
// requests to open a project file (macOS sends them as events; on X11 the file comes as
// the last argument instead) to the application helper once that exists.
class VelkaroApplication : public QApplication
{
public:
    VelkaroApplication(int &argc, char **argv);
    ~VelkaroApplication() override;

    // Not owned; null until start-up has made the helper, and again before it goes.
    void setAppHelper(AppHelper *appHelper) { m_appHelper = appHelper; }
    AppHelper *appHelper() const { return m_appHelper; }

    bool event(QEvent *event) override;

private:
    AppHelper *m_appHelper = nullptr;
};
