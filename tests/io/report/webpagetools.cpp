#include "webpagetools.h"

#include "testwaits.h"

#include <QSignalSpy>
#include <QTest>

void RecordingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                             const QString &source)
{
    if (level == ErrorMessageLevel)
        errors.append(QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message));
}

bool loadAndWait(QWebEnginePage *page, const QUrl &url)
{
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->load(url);
    return loaded.wait(TestWaits::generousMs) && loaded.first().first().toBool();
}

QVariant runScript(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, TestWaits::generousMs) ? result : QVariant();
}

QString ScriptedDesktop::saveFileName(const QString &caption, const QString &, const QString &)
{
    captions.append(caption);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

QString ScriptedDesktop::existingFolder(const QString &caption, const QString &)
{
    captions.append(caption);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

QMessageBox::StandardButton ScriptedDesktop::message(QMessageBox::Icon, const QString &, const QString &text,
                                                     QMessageBox::StandardButtons, QMessageBox::StandardButton)
{
    messages.append(text);
    return QMessageBox::Ok;
}

bool ScriptedDesktop::openUrl(const QUrl &url)
{
    opened.append(url);
    return true;
}
