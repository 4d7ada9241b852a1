#include "uirun.h"

#include "benchrunner.h"
#include "bzxfile.h"
#include "programrun.h"
#include "projectgenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointF>
#include <QRectF>
#include <QTextStream>
#include <QThread>

namespace {
// Limits of the waits; far above the targets, only to end a run that hangs.
constexpr int startLimitMs = 120000;
constexpr int openLimitMs = 120000;
// What coding and undoing through the interface should take at the 99th percentile.
constexpr double targetMs = 100;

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
    return !showsSources || measureCoding(client);
}

namespace {

QPointF centreOf(const QJsonObject &item)
{
    return QPointF(item.value("x").toDouble() + item.value("width").toDouble() / 2,
                   item.value("y").toDouble() + item.value("height").toDouble() / 2);
}

QRectF characterBox(AutomationClient &client, int handle, int position)
{
    const QJsonObject box = client.request({{"cmd", "characterBox"}, {"handle", handle}, {"position", position}});
    return QRectF(box.value("x").toDouble(), box.value("y").toDouble(), box.value("width").toDouble(),
                  box.value("height").toDouble());
}

bool mouse(AutomationClient &client, const QString &action, const QPointF &at, const QPointF &to = QPointF(),
           int steps = 1)
{
    return client.request({{"cmd", "mouse"}, {"action", action}, {"x", at.x()}, {"y", at.y()}, {"toX", to.x()},
                           {"toY", to.y()}, {"steps", steps}})
            .value("ok").toBool();
}

// From the input the reply stamps to the frame that first shows the bar's highlights
// changed, both on the program's clock: when that frame was handed to the render thread
// (the program's own work) and when it went to the screen. Negative when none came in time.
struct FrameTimes {
    double synchronized = -1;
    double swapped = -1;
};

FrameTimes inputToChangedFrame(AutomationClient &client, const QJsonObject &input)
{
    FrameTimes times;
    if (!input.value("ok").toBool())
        return times;
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < startLimitMs) {
        const QJsonObject watched = client.request({{"cmd", "watched"}});
        if (watched.value("swappedAt").toDouble(-1) >= 0) {
            const double at = input.value("at").toDouble();
            times.synchronized = watched.value("changedAt").toDouble() - at;
            times.swapped = watched.value("swappedAt").toDouble() - at;
            return times;
        }
        // Asking costs the program's GUI thread a little; the answer does not depend on it.
        QThread::msleep(1);
    }
    return times;
}

} // namespace

bool UiRun::measureCoding(AutomationClient &client)
{
    const QJsonObject view = client.waitFor({{"className", "VelkaroTextEdit"}}, startLimitMs);
    const QJsonObject bar = client.waitFor({{"className", "HighlightsBar"}}, startLimitMs);
    // A circle of its own to drop on, made as a user makes one: the generated ones may lie
    // anywhere on the canvas.
    const QJsonObject button = client.waitFor({{"objectName", "newZelbiButton"}}, startLimitMs);
    if (button.isEmpty() || !mouse(client, QStringLiteral("click"), centreOf(button))
        || client.waitFor({{"objectName", "saveButton"}, {"text", "Save"}}, startLimitMs).isEmpty()
        || !mouse(client, QStringLiteral("click"),
                  centreOf(client.waitFor({{"objectName", "saveButton"}, {"text", "Save"}}, startLimitMs)))
        || !client.waitUntilGone({{"className", "DialogBase"}}, startLimitMs))
        return fail(QStringLiteral("cannot add a zelbi"));
    const QJsonObject circle = client.waitFor({{"className", "CircleLabel"}, {"text", "Untitled"}}, startLimitMs);
    if (view.isEmpty() || bar.isEmpty() || circle.isEmpty())
        return fail(QStringLiteral("no text and circle to code with"));
    const int viewHandle = view.value("handle").toInt();
    const int barHandle = bar.value("handle").toInt();
    // The span, a few characters at the start of the first line, coded and undone again
    // and again: each time the same work for the program.
    const QRectF first = characterBox(client, viewHandle, 0);
    const QRectF last = characterBox(client, viewHandle, 4);
    const QPointF from(first.left() + 1, first.center().y());
    const QPointF until(last.left() - 1, last.center().y());
    const QPointF middle((from.x() + until.x()) / 2, from.y());
    const QPointF target = centreOf(circle);
    const QJsonObject highlights{{"cmd", "watch"}, {"className", "QQuickRectangle"}, {"under", barHandle}};
    QList<double> coding;
    QList<double> codingWork;
    QList<double> undoing;
    QList<double> undoingWork;
    for (int i = 0; i < m_profile.latencySpans; ++i) {
        if (!mouse(client, QStringLiteral("drag"), from, until, 4) || !mouse(client, QStringLiteral("press"), middle)
            || !mouse(client, QStringLiteral("move"), target, QPointF(), 8))
            return fail(QStringLiteral("cannot drag the text"));
        client.request(highlights);
        const FrameTimes coded = inputToChangedFrame(
                client, client.request({{"cmd", "mouse"}, {"action", "release"}, {"x", target.x()}, {"y", target.y()}}));
        if (coded.swapped < 0)
            return fail(QStringLiteral("the dragged text was not coded"));
        coding << coded.swapped;
        codingWork << coded.synchronized;
        client.request(highlights);
        const FrameTimes undone = inputToChangedFrame(
                client, client.request({{"cmd", "key"}, {"key", "Z"}, {"modifiers", QJsonArray{"ctrl"}}}));
        if (undone.swapped < 0)
            return fail(QStringLiteral("Ctrl+Z did not take the coding back"));
        undoing << undone.swapped;
        undoingWork << undone.synchronized;
    }
    const auto report = [this](const QString &name, const QList<double> &samples) {
        m_report.percentiles(name, samples, QStringLiteral("ms"));
        if (BenchReport::percentile(samples, 0.99) >= targetMs)
            QTextStream(stderr) << "ui run: " << name << "_p99 misses its target (under 100 ms)\n";
    };
    report(QStringLiteral("ui_release_to_highlight_frame_ms"), coding);
    report(QStringLiteral("ui_ctrl_z_to_highlight_gone_frame_ms"), undoing);
    // How much of it is the program's work before the frame is drawn.
    m_report.percentiles(QStringLiteral("ui_release_to_highlight_synchronized_ms"), codingWork, QStringLiteral("ms"));
    m_report.percentiles(QStringLiteral("ui_ctrl_z_to_highlight_gone_synchronized_ms"), undoingWork,
                         QStringLiteral("ms"));
    return true;
}
