#include "uirun.h"

#include "benchrunner.h"
#include "bzxfile.h"
#include "processmemory.h"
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
// The long sources: shown within this after being chosen, the window never unanswered
// longer than that, and memory above the short source's within these.
constexpr double longSwitchTargetMs = 1500;
constexpr double unansweredTargetMs = 1000;
constexpr double longCodingTargetMs = 150;
constexpr double longMemoryTargetMb = 200;
constexpr double longestMemoryTargetMb = 1024;
// A key typed into the answer editor, to the frame that shows it, at the 99th percentile.
constexpr double editorKeyTargetMs = 100;
constexpr int editorKeys = 60;
// A report, from its request until the viewer has loaded its page, by profile.
constexpr double smallReportTargetMs = 8000;
constexpr double largeReportTargetMs = 20000;
constexpr int reportLimitMs = 600000;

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
        return fail(QStringLiteral("Xvfb not found (Debian package xvfb): the program's run is left out"));
    ProjectGenerator generator(m_store, m_profile, 7);
    if (!generator.generate(m_project, QString()))
        return fail(QStringLiteral("cannot generate the project"));
    m_topLevelZelbis = m_store->zelbiIds(-1).size();
    m_sourceIds = generator.sourceIds();
    m_store->close();
    m_store->waitForProjectTasks();

    double loadMs = 0;
    BenchRunner runner(m_store, m_profile, m_folder);
    m_storeOpenMs = runner.openUntilModelsLoaded(m_project, QString(), &loadMs);
    // The store's own part of a report, in this run: what the program's report is set against.
    if (m_storeOpenMs >= 0)
        m_storeReportMs = runner.timeReportData();
    m_store->close();
    m_store->waitForProjectTasks();
    if (m_storeOpenMs < 0)
        return fail(QStringLiteral("the store cannot open the project"));
    if (m_storeReportMs < 0)
        return fail(QStringLiteral("the store cannot write the project's report"));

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
    m_programPid = program.programPid();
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
        // Each look walks the whole item tree on the program's GUI thread: asked back to back
        // they took a large project's GUI thread from the open they were timing.
        QThread::msleep(10);
    }
    m_report.measured(QStringLiteral("ui_open_selected_to_main_screen_ms"), BenchReport::milliseconds(clock),
                      QStringLiteral("ms"), m_storeOpenMs);
    if (!showsSources)
        return true;
    return m_profile.shapes.isEmpty() ? measureCoding(client) && measureReport(client) : measureLongSources(client);
}

bool UiRun::measureReport(AutomationClient &client)
{
    const QJsonObject menu = client.waitFor({{"text", "Export"}, {"className", "VelkaroToolButton"}}, startLimitMs);
    if (menu.isEmpty() || !client.request({{"cmd", "mouse"}, {"action", "click"},
                                           {"x", menu.value("x").toDouble() + menu.value("width").toDouble() / 2},
                                           {"y", menu.value("y").toDouble() + menu.value("height").toDouble() / 2}})
                                   .value("ok").toBool())
        return fail(QStringLiteral("no Export menu"));
    const QJsonObject entry = client.waitFor({{"text", "Create Report"}}, startLimitMs);
    if (entry.isEmpty())
        return fail(QStringLiteral("no Create Report entry"));
    // The viewer is a widget window: the program tells when it was shown and its page loaded.
    const int before = client.request({{"cmd", "widgetEvents"}}).value("events").toArray().size();
    const QJsonObject clicked = client.request({{"cmd", "mouse"}, {"action", "click"},
                                                {"x", entry.value("x").toDouble() + entry.value("width").toDouble() / 2},
                                                {"y", entry.value("y").toDouble() + entry.value("height").toDouble() / 2},
                                                {"window", entry.value("window")}});
    if (!clicked.value("ok").toBool())
        return fail(QStringLiteral("cannot ask for a report"));
    const double at = clicked.value("at").toDouble();
    QElapsedTimer clock;
    clock.start();
    double shownAt = -1;
    double loadedAt = -1;
    while (loadedAt < 0 && clock.elapsed() < reportLimitMs) {
        const QJsonArray events = client.request({{"cmd", "widgetEvents"}}).value("events").toArray();
        for (int i = before; i < events.size(); ++i) {
            const QJsonObject event = events.at(i).toObject();
            if (event.value("className").toString() != QLatin1String("ReportViewer"))
                continue;
            if (event.value("event").toString() == QLatin1String("shown") && shownAt < 0)
                shownAt = event.value("at").toDouble();
            if (event.value("event").toString() == QLatin1String("pageLoaded")) {
                if (!event.value("ok").toBool())
                    return fail(QStringLiteral("the report viewer could not load the report"));
                loadedAt = event.value("at").toDouble();
            }
        }
        // Asked seldom: the report is made on the program's GUI thread.
        QThread::msleep(100);
    }
    if (shownAt < 0 || loadedAt < 0)
        return fail(QStringLiteral("the report viewer did not show the report"));
    const bool large = m_profile.name == QLatin1String("large");
    m_report.measuredAgainst(QStringLiteral("ui_create_report_to_viewer_loaded_ms"), loadedAt - at, QStringLiteral("ms"),
                             large ? largeReportTargetMs : smallReportTargetMs,
                             large ? QStringLiteral("under 20 s") : QStringLiteral("under 8 s"), m_storeReportMs);
    m_report.measured(QStringLiteral("ui_create_report_to_viewer_shown_ms"), shownAt - at, QStringLiteral("ms"));
    // The viewer closes itself once loaded (the automation's environment asks it to).
    return client.waitUntilGone({{"text", "Generating Report..."}}, startLimitMs);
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

bool UiRun::measureCoding(AutomationClient &client, const QString &prefix, double targetMs)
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
    const auto report = [this, targetMs](const QString &name, const QList<double> &samples) {
        m_report.percentiles(name, samples, QStringLiteral("ms"));
        if (BenchReport::percentile(samples, 0.99) >= targetMs)
            QTextStream(stderr) << "ui run: " << name << "_p99 misses its target (under " << targetMs << " ms)\n";
    };
    report(prefix + QStringLiteral("_release_to_highlight_frame_ms"), coding);
    report(prefix + QStringLiteral("_ctrl_z_to_highlight_gone_frame_ms"), undoing);
    // How much of it is the program's work before the frame is drawn.
    m_report.percentiles(prefix + QStringLiteral("_release_to_highlight_synchronized_ms"), codingWork,
                         QStringLiteral("ms"));
    m_report.percentiles(prefix + QStringLiteral("_ctrl_z_to_highlight_gone_synchronized_ms"), undoingWork,
                         QStringLiteral("ms"));
    return true;
}

bool UiRun::chooseSource(AutomationClient &client, const QString &title)
{
    const QJsonObject bar = client.waitFor({{"className", "TabBar"}}, startLimitMs);
    QJsonArray toggles = client.find({{"className", "IconButton"}, {"under", bar.value("handle")}});
    if (toggles.isEmpty())
        return fail(QStringLiteral("no sources list toggle"));
    // The toggle is the bar's leftmost button.
    QJsonObject toggle = toggles.first().toObject();
    for (const QJsonValue &button : qAsConst(toggles)) {
        if (button.toObject().value("x").toDouble() < toggle.value("x").toDouble())
            toggle = button.toObject();
    }
    if (!mouse(client, QStringLiteral("click"), centreOf(toggle)))
        return fail(QStringLiteral("cannot open the sources list"));
    const QJsonObject list = client.waitFor({{"className", "SourcesList"}}, startLimitMs);
    const QJsonObject row = client.waitFor({{"text", title}, {"under", list.value("handle")}}, startLimitMs);
    if (row.isEmpty())
        return fail(QStringLiteral("%1 is not in the sources list").arg(title));
    return mouse(client, QStringLiteral("click"), centreOf(row));
}

bool UiRun::measureLongSources(AutomationClient &client)
{
    const auto memoryMb = [this] { return double(ProcessMemory::peakBytes(m_programPid)) / (1024.0 * 1024.0); };
    const auto shownSource = [&client](int sourceId) {
        // The text of the source with its columns in place, or the notice standing for it.
        if (!client.find({{"objectName", "textTooLongNotice"}}).isEmpty())
            return true;
        for (const QJsonValue &value : client.find({{"className", "AnswerItem"}})) {
            const int handle = value.toObject().value("handle").toInt();
            const auto property = [&client, handle](const char *name) {
                return client.request({{"cmd", "property"}, {"handle", handle}, {"name", name}}).value("value");
            };
            if (property("sourceId").toInt() == sourceId && property("loaded").toBool())
                return true;
        }
        return false;
    };
    double shortMb = 0;
    int longestCharacters = 0;
    for (const SourceShape &shape : qAsConst(m_profile.shapes))
        longestCharacters = qMax(longestCharacters, shape.characters);
    for (int i = 0; i < m_profile.shapes.size() && i < m_sourceIds.size(); ++i) {
        const SourceShape &shape = m_profile.shapes.at(i);
        const QString name = i == 0 ? QStringLiteral("long_short") : QStringLiteral("long_%1").arg(QChar('a' + i - 1));
        ProcessMemory::resetPeak(m_programPid);
        QElapsedTimer clock;
        clock.start();
        if (!chooseSource(client, shape.title))
            return false;
        // Each question is answered by the program's GUI thread: the longest wait for one
        // is how long the window did not answer input.
        double unanswered = 0;
        bool shown = false;
        while (!shown && clock.elapsed() < openLimitMs) {
            QElapsedTimer asked;
            asked.start();
            shown = shownSource(m_sourceIds.at(i));
            unanswered = qMax(unanswered, BenchReport::milliseconds(asked));
        }
        const double switchMs = BenchReport::milliseconds(clock);
        if (!shown)
            return fail(QStringLiteral("%1 was not shown").arg(shape.title));
        // The layout may go on after the text is shown; the peak is read once the program is idle.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 2000) {
            QElapsedTimer asked;
            asked.start();
            client.request({{"cmd", "hello"}});
            unanswered = qMax(unanswered, BenchReport::milliseconds(asked));
            QThread::msleep(20);
        }
        const double peakMb = memoryMb();
        if (i == 0) {
            shortMb = peakMb;
            m_report.measured(name + QStringLiteral("_peak_memory"), peakMb, QStringLiteral("MB"));
            continue;
        }
        const bool longest = shape.characters == longestCharacters;
        m_report.measuredAgainst(name + QStringLiteral("_source_switch_until_shown"), switchMs, QStringLiteral("ms"),
                                 longest ? openLimitMs : longSwitchTargetMs,
                                 longest ? QStringLiteral("no target") : QStringLiteral("under 1.5 s"));
        m_report.measuredAgainst(name + QStringLiteral("_longest_unanswered"), unanswered, QStringLiteral("ms"),
                                 unansweredTargetMs, QStringLiteral("under 1 s"));
        m_report.measuredAgainst(name + QStringLiteral("_memory_above_short_source"), peakMb - shortMb,
                                 QStringLiteral("MB"), longest ? longestMemoryTargetMb : longMemoryTargetMb,
                                 longest ? QStringLiteral("at most 1 GB") : QStringLiteral("at most 200 MB"));
        if (!client.find({{"objectName", "textTooLongNotice"}}).isEmpty()) {
            QTextStream(stderr) << "ui run: " << shape.title << " is refused with a notice\n";
            continue;
        }
        if (shape.edited) {
            if (!measureAnswerEditor(client, name))
                return false;
            continue;
        }
        if (!measureCoding(client, name, longCodingTargetMs) || !measureScrollToEnd(client, name))
            return false;
    }
    return true;
}

bool UiRun::measureAnswerEditor(AutomationClient &client, const QString &prefix)
{
    const QJsonObject view = client.waitFor({{"className", "VelkaroTextEdit"}}, startLimitMs);
    if (view.isEmpty())
        return fail(QStringLiteral("no text to edit"));
    const QRectF box = characterBox(client, view.value("handle").toInt(), 10);
    if (!client.request({{"cmd", "mouse"}, {"action", "click"}, {"button", "right"}, {"x", box.left() + 1},
                         {"y", box.center().y()}})
                 .value("ok").toBool())
        return fail(QStringLiteral("cannot open the text's menu"));
    // The entry is named after the project's kind.
    QJsonObject entry;
    QElapsedTimer clock;
    clock.start();
    while (entry.isEmpty() && clock.elapsed() < startLimitMs) {
        for (const char *text : {"Edit Source Text", "Edit Answer"}) {
            const QJsonArray found = client.find({{"text", text}});
            if (!found.isEmpty())
                entry = found.first().toObject();
        }
    }
    if (entry.isEmpty()
        || !client.request({{"cmd", "mouse"}, {"action", "click"}, {"x", centreOf(entry).x()},
                            {"y", centreOf(entry).y()}, {"window", entry.value("window")}})
                    .value("ok").toBool())
        return fail(QStringLiteral("no entry to edit the text"));
    const QJsonObject editor = client.waitFor({{"objectName", "answerTextEdit"}}, startLimitMs);
    if (editor.isEmpty() || !mouse(client, QStringLiteral("click"), centreOf(editor)))
        return fail(QStringLiteral("the answer editor did not open"));
    const int handle = editor.value("handle").toInt();
    clock.restart();
    while (client.request({{"cmd", "property"}, {"handle", handle}, {"name", "readOnly"}}).value("value").toBool(true)) {
        if (clock.elapsed() > openLimitMs)
            return fail(QStringLiteral("the answer editor took no keys"));
        QThread::msleep(10);
    }
    // The text's length tells that a key went in; describing the item would write out its
    // whole markup in every frame.
    const QJsonObject watch{{"cmd", "watch"}, {"handle", handle}, {"property", "length"}};
    QList<double> typing;
    QList<double> typingWork;
    // The first key is not counted: it meets the editor still scrolling to the caret.
    for (int i = -1; i < editorKeys; ++i) {
        client.request(watch);
        const FrameTimes typed = inputToChangedFrame(
                client, client.request({{"cmd", "key"}, {"type", QString(QChar('a' + (i + 26) % 26))}}));
        if (typed.swapped < 0)
            return fail(QStringLiteral("a key typed into the answer editor was not shown"));
        if (i < 0)
            continue;
        typing << typed.swapped;
        typingWork << typed.synchronized;
    }
    const QString name = prefix + QStringLiteral("_editor_key_to_frame_ms");
    m_report.percentiles(name, typing, QStringLiteral("ms"));
    if (BenchReport::percentile(typing, 0.99) >= editorKeyTargetMs)
        QTextStream(stderr) << "ui run: " << name << "_p99 misses its target (under " << editorKeyTargetMs << " ms)\n";
    m_report.percentiles(prefix + QStringLiteral("_editor_key_synchronized_ms"), typingWork, QStringLiteral("ms"));
    // Nothing typed is kept.
    const QJsonObject cancel = client.waitFor({{"objectName", "cancelButton"}}, startLimitMs);
    if (cancel.isEmpty() || !mouse(client, QStringLiteral("click"), centreOf(cancel))
        || !client.waitUntilGone({{"className", "DialogBase"}}, startLimitMs))
        return fail(QStringLiteral("the answer editor did not close"));
    return true;
}

bool UiRun::measureScrollToEnd(AutomationClient &client, const QString &prefix)
{
    const QJsonObject panel = client.waitFor({{"className", "SourcePanel"}}, startLimitMs);
    QJsonObject flickable;
    for (const QJsonValue &value : client.find({{"className", "QQuickFlickable"}, {"under", panel.value("handle")}})) {
        if (value.toObject().value("height").toDouble() > flickable.value("height").toDouble())
            flickable = value.toObject();
    }
    if (flickable.isEmpty())
        return fail(QStringLiteral("no scrolling area in the source panel"));
    const int handle = flickable.value("handle").toInt();
    const auto property = [&client, handle](const char *name) {
        return client.request({{"cmd", "property"}, {"handle", handle}, {"name", name}}).value("value").toDouble();
    };
    const QPointF over = centreOf(flickable);
    double unanswered = 0;
    QElapsedTimer clock;
    clock.start();
    bool atEnd = false;
    while (!atEnd && clock.elapsed() < openLimitMs) {
        QElapsedTimer asked;
        asked.start();
        client.request({{"cmd", "mouse"}, {"action", "wheel"}, {"x", over.x()}, {"y", over.y()}, {"dy", -120 * 50}});
        atEnd = property("contentY") + property("height") >= property("contentHeight") - 2;
        unanswered = qMax(unanswered, BenchReport::milliseconds(asked));
    }
    if (!atEnd) {
        // Noted, and the other sources are measured all the same.
        fail(QStringLiteral("the end of the text was not reached in %1 s").arg(openLimitMs / 1000));
        return true;
    }
    m_report.measured(prefix + QStringLiteral("_scroll_to_end"), BenchReport::milliseconds(clock), QStringLiteral("ms"));
    m_report.measuredAgainst(prefix + QStringLiteral("_scroll_longest_unanswered"), unanswered, QStringLiteral("ms"),
                             unansweredTargetMs, QStringLiteral("under 1 s"));
    return true;
}
