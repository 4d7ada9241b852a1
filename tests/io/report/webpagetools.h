#pragma once

#include "desktopservices.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

// A page that keeps the script errors it reports.
class RecordingPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;
};

// Loads the page and waits for it (at most 30 s); false when it did not load.
bool loadAndWait(QWebEnginePage *page, const QUrl &url);
// Runs the script and waits for its result (at most 10 s).
QVariant runScript(QWebEnginePage *page, const QString &script);

// The desktop as a test answers it: file and folder dialogs from queues (an empty queue
// answers "cancelled"), message boxes and opened addresses recorded.
class ScriptedDesktop : public DesktopServices
{
public:
    ScriptedDesktop() { DesktopServices::setInstance(this); }
    ~ScriptedDesktop() override { DesktopServices::setInstance(nullptr); }

    QStringList saveAnswers;
    QStringList folderAnswers;
    QStringList captions;
    QStringList messages;
    QList<QUrl> opened;

    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString existingFolder(const QString &caption, const QString &folder) override;
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    bool openUrl(const QUrl &url) override;
};

// Starts a test program that uses the web engine: the contexts are shared before the
// application object exists.
#define VELKARO_WEBENGINE_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char **argv)                                                                            \
    {                                                                                                          \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                            \
        QApplication app(argc, argv);                                                                          \
        TestObject test;                                                                                       \
        return QTest::qExec(&test, argc, argv);                                                                \
    }
