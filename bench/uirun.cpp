#include "uirun.h"

#include "benchrunner.h"
#include "bzxfile.h"
#include "programrun.h"
#include "projectgenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTextStream>

namespace {
// Limits of the waits; far above the targets, only to end a run that hangs.
constexpr int startLimitMs = 30000;
constexpr int openLimitMs = 120000;

QJsonObject circleLabels()
{
    return {{"className", "CircleLabel"}};
}
} // namespace

UiRun::UiRun(BZXFile *store, const BenchProfile &profile, const QString &workFolder, const QString &program)
    : m_store(store)
    , m_profile(profile)
    , m_folder(workFolder)
    , m_program(program)
    , m_project(QDir(workFolder).filePath(QStringLiteral("ui.bzx")))
{
}

bool UiRun::fail(const QString &what)
{
    QTextStream(stderr) << "ui run: " << what << '\n';
    return false;
}

bool UiRun::run()
{
    if (!ProgramRun::virtualScreenAvailable())
        return fail(QStringLiteral("xvfb-run not found (Debian package xvfb): the program's run is left out"));
    ProjectGenerator generator(m_store, m_profile, 7);
    if (!generator.generate(m_project, QString()))
        return fail(QStringLiteral("cannot generate the project"));
    m_topLevelZelbis = m_store->zelbiIds(-1).size();
    m_store->close();
    m_store->waitForProjectTasks();

    double loadMs = 0;
    m_storeOpenMs = BenchRunner(m_store, m_profile, m_folder).openUntilModelsLoaded(m_project, QString(), &loadMs);
    m_store->close();
    m_store->waitForProjectTasks();
    if (m_storeOpenMs < 0)
        return fail(QStringLiteral("the store cannot open the project"));

    // The first run makes the project a recent one (and meets the introduction); the
    // second opens it from the list.
    return startProgram(QStringLiteral("first"), [this](AutomationClient &client) { return openOther(client); })
            && startProgram(QStringLiteral("second"), [this](AutomationClient &client) { return openSelected(client); });
}

bool UiRun::startProgram(const QString &name, const std::function<bool(AutomationClient &)> &then)
{
    ProgramRun program(m_program, QDir(m_folder).filePath(QStringLiteral("ui-home")));
    QElapsedTimer clock;
    clock.start();
    if (!program.start({}, startLimitMs))
        return fail(program.error());
    AutomationClient &client = program.client();
    const QJsonObject author = client.waitFor({{"objectName", "authorField"}}, startLimitMs);
    if (author.isEmpty() || !author.value("enabled").toBool())
        return fail(QStringLiteral("no open dialog after the start"));
    m_report.measured(QStringLiteral("ui_start_to_open_dialog_%1_ms").arg(name), BenchReport::milliseconds(clock),
                      QStringLiteral("ms"));
    if (!then(client))
        return false;
    client.request({{"cmd", "close"}});
    int exitCode = -1;
    if (!program.waitForExit(startLimitMs, &exitCode) || exitCode != 0)
        return fail(QStringLiteral("the program did not end cleanly"));
    return true;
}

bool UiRun::openOther(AutomationClient &client)
{
    const QJsonObject author = client.waitFor({{"objectName", "authorField"}}, startLimitMs);
    const QJsonObject button = client.waitFor({{"objectName", "openOtherButton"}}, startLimitMs);
    auto clickOn = [&client](const QJsonObject &item) {
        return client.request({{"cmd", "mouse"}, {"action", "click"},
                               {"x", item.value("x").toDouble() + item.value("width").toDouble() / 2},
                               {"y", item.value("y").toDouble() + item.value("height").toDouble() / 2}})
                .value("ok").toBool();
    };
    if (!clickOn(author) || !client.request({{"cmd", "key"}, {"type", "Bench"}}).value("ok").toBool() || !clickOn(button))
        return fail(QStringLiteral("cannot ask for another project"));
    QJsonObject dialog;
    QElapsedTimer clock;
    clock.start();
    while (dialog.isEmpty() && clock.elapsed() < startLimitMs) {
        const QJsonArray open = client.request({{"cmd", "dialogs"}}).value("dialogs").toArray();
        dialog = open.isEmpty() ? QJsonObject() : open.first().toObject();
    }
    if (dialog.isEmpty()
        || !client.request({{"cmd", "answer"}, {"id", dialog.value("id")}, {"urls", QJsonArray{m_project}}})
                    .value("ok").toBool())
        return fail(QStringLiteral("no file dialog"));
    if (client.waitFor({{"text", "Introduction"}}, openLimitMs).isEmpty())
        return fail(QStringLiteral("the project did not open"));
    const QJsonObject close = client.waitFor({{"objectName", "closeButton"}}, startLimitMs);
    return clickOn(close) && client.waitUntilGone({{"className", "DialogBase"}}, startLimitMs);
}

bool UiRun::openSelected(AutomationClient &client)
{
    const QJsonObject entry = client.waitFor({{"objectName", "recentName"}, {"text", "ui.bzx"}}, startLimitMs);
    const QJsonObject button = client.waitFor({{"objectName", "openSelectedButton"}}, startLimitMs);
    if (entry.isEmpty() || button.isEmpty())
        return fail(QStringLiteral("the project is not among the recent ones"));
    client.request({{"cmd", "mouse"}, {"action", "click"}, {"x", entry.value("x").toDouble() + 5},
                    {"y", entry.value("y").toDouble() + 5}});
    QElapsedTimer clock;
    clock.start();
    client.request({{"cmd", "mouse"}, {"action", "click"},
                    {"x", button.value("x").toDouble() + button.value("width").toDouble() / 2},
                    {"y", button.value("y").toDouble() + button.value("height").toDouble() / 2}});
    // Shown: every top-level circle, nothing over them, and where the program shows sources
    // the first source's text.
    const bool showsSources = !client.find({{"className", "SourceColumn"}, {"hidden", true}}).isEmpty();
    while (client.find(circleLabels()).size() < m_topLevelZelbis
           || !client.find({{"className", "DialogBase"}}).isEmpty()
           || (showsSources && client.find({{"className", "VelkaroTextEdit"}}).isEmpty())) {
        if (clock.elapsed() > openLimitMs)
            return fail(QStringLiteral("the main screen did not show the project"));
    }
    m_report.measured(QStringLiteral("ui_open_selected_to_main_screen_ms"), BenchReport::milliseconds(clock),
                      QStringLiteral("ms"), m_storeOpenMs);
    QTextStream(stderr) << "ui run: coding and undoing through the interface are not measured yet\n";
    return true;
}
