/*
 * Drives the program under test from a test: E2eSession owns a ProgramRun started in a fresh
 * temporary root and turns each step into a JSON request through the run's client, such as finding
 * shown items, clicking, typing, reading properties and answering dialogs. Waits poll with a short
 * pause until a deadline, and a failed wait leaves a message for error(). Higher steps such as
 * createProject, startWithNewProject and addZelbi chain these calls in the order a user would take
 * them, stopping at the first one that fails. At the end the destructor checks the program's log
 * for lost work, keeps screenshots and the log of a failed test, stops the program and removes the
 * root.
 */
#include "e2esession.h"

#include "testwaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace {
// How long a poll waits before asking again: short beside every limit of the program.
constexpr int pollMs = 25;

// What the program logs only when it lost work: a write that gave up waiting for the
// project file. A test meets it only where the program has a fault, unless it provokes it.
const QStringList failingLogTexts{QStringLiteral("database is locked")};

// A fresh folder per session under the temporary folder, removed with the session.
QString makeRoot(const QString &name)
{
    QDir temporary(QDir::tempPath());
    // The name carries the session name and this test process's id, so sessions in parallel test
    // processes get separate roots; mkpath leaves an existing folder in place.
    const QString base = QStringLiteral("velkaro-e2e-%1-%2").arg(name).arg(QCoreApplication::applicationPid());
    temporary.mkpath(base);
    return temporary.filePath(base);
}
} // namespace

// Missing keys read as zero, empty or false, so an empty object gives handle 0, empty texts and a
// zero-size box at 0,0.
ShownItem ShownItem::fromJson(const QJsonObject &json)
{
    ShownItem item;
    item.handle = json.value("handle").toInt();
    item.objectName = json.value("objectName").toString();
    item.className = json.value("className").toString();
    item.text = json.value("text").toString();
    item.box = QRectF(json.value("x").toDouble(), json.value("y").toDouble(), json.value("width").toDouble(),
                      json.value("height").toDouble());
    item.visible = json.value("visible").toBool();
    item.enabled = json.value("enabled").toBool();
    item.window = json.value("window").toInt();
    return item;
}

E2eSession::E2eSession(const QString &name)
    : m_name(name)
    , m_root(makeRoot(name))
{
}

E2eSession::~E2eSession()
{
    // A failed test leaves what it saw behind.
    failOnLoggedProblems();
    // Read after the log check, so a failure that check raises also keeps the artifacts, while the
    // program still runs and can be grabbed.
    const bool failed = QTest::currentTestFailed();
    if (failed)
        keepArtifacts(QString::fromLatin1(QTest::currentTestFunction()));
    // After this m_run is empty, so a later keepArtifacts copies files but takes no screenshot.
    m_run.reset();
    // What the program logged while it ended counts as well.
    if (!failed) {
        failOnLoggedProblems();
        if (QTest::currentTestFailed())
            keepArtifacts(QString::fromLatin1(QTest::currentTestFunction()));
    }
    // Kept artifacts are copies made before this, so removing the root does not touch them.
    QDir(m_root).removeRecursively();
}

// A missing or unreadable log gives no problems. Matching is case-insensitive: "Database is
// locked" counts, unless the same line also contains any text in m_allowedInLog. A line is listed
// once for each failing text it holds.
QStringList E2eSession::logProblems() const
{
    QFile log(ProgramRun::logPathUnder(m_root));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList problems;
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        for (const QString &text : failingLogTexts) {
            if (!line.contains(text, Qt::CaseInsensitive))
                continue;
            const bool allowed = std::any_of(m_allowedInLog.cbegin(), m_allowedInLog.cend(),
                                             [&](const QString &allowedText) { return line.contains(allowedText, Qt::CaseInsensitive); });
            if (!allowed)
                problems << line.trimmed();
        }
    }
    return problems;
}

void E2eSession::failOnLoggedProblems()
{
    // Reports at most once per session, and only while a test function runs, since
    // currentTestFunction is null outside one.
    if (m_logProblemsReported || !QTest::currentTestFunction())
        return;
    const QStringList problems = logProblems();
    if (problems.isEmpty())
        return;
    m_logProblemsReported = true;
    // Names how many lines matched and quotes the first.
    const QString message = QStringLiteral("The program's log tells of lost work, which this test does not provoke, "
                                           "in %1 line(s); the first: %2")
                                    .arg(problems.size())
                                    .arg(problems.first());
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

QString E2eSession::documents() const
{
    return m_root + QStringLiteral("/home/Documents");
}

bool E2eSession::start(const QStringList &arguments)
{
    // Each call replaces any earlier run. The connection callback is handed over before the start,
    // and a failed start copies the run's error for error().
    m_run = std::make_unique<ProgramRun>(QStringLiteral(VELKARO_PROGRAM), m_root);
    if (m_onConnected)
        m_run->onConnected(m_onConnected);
    if (!m_run->start(arguments, TestWaits::generousMs)) {
        m_lastError = m_run->error();
        return false;
    }
    return true;
}

QString E2eSession::error() const
{
    return m_lastError;
}

QJsonObject E2eSession::request(const QJsonObject &request)
{
    return this->request(request, QDeadlineTimer(TestWaits::generousMs));
}

QJsonObject E2eSession::request(const QJsonObject &request, const QDeadlineTimer &step)
{
    // Answers in the program's reply shape, so callers check "ok" the same way with or without a
    // run.
    if (!m_run)
        return {{"ok", false}, {"error", "the program is not running"}};
    const QJsonObject reply = m_run->client().request(request, step);
    // Only a failed reply stores its error; a successful one leaves the last error as it was.
    if (!reply.value("ok").toBool())
        m_lastError = reply.value("error").toString();
    return reply;
}

bool E2eSession::closeAndWait(int *exitCode)
{
    // Waits for the exit only when the close request was accepted.
    if (!request({{"cmd", "close"}}).value("ok").toBool())
        return false;
    return waitForExit(exitCode);
}

bool E2eSession::waitForExit(int *exitCode)
{
    return m_run && m_run->waitForExit(TestWaits::generousMs, exitCode);
}

void E2eSession::kill()
{
    if (!m_run)
        return;
    // Waits for the exit after killing, so the process is gone before the caller goes on; its exit
    // code is dropped.
    m_run->kill();
    int ignored = 0;
    m_run->waitForExit(TestWaits::generousMs, &ignored);
}

QList<ShownItem> E2eSession::find(const QJsonObject &query)
{
    return find(query, QDeadlineTimer(TestWaits::generousMs));
}

QList<ShownItem> E2eSession::find(const QJsonObject &query, const QDeadlineTimer &step)
{
    QList<ShownItem> items;
    if (!m_run)
        return items;
    // Each found JSON value becomes a ShownItem; without a run the list stays empty.
    const QJsonArray found = m_run->client().find(query, step);
    for (const QJsonValue &item : found)
        items << ShownItem::fromJson(item.toObject());
    return items;
}

ShownItem E2eSession::waitFor(const QJsonObject &query, int timeoutMs)
{
    if (!m_run)
        return ShownItem();
    const QJsonObject found = m_run->client().waitFor(query, timeoutMs);
    // On timeout found is empty, so the returned item is the empty one fromJson builds, and the
    // error names the limit, the query as compact JSON and the client's own reason.
    if (found.isEmpty())
        m_lastError = QStringLiteral("not shown within %1 ms: %2 (%3)")
                              .arg(timeoutMs)
                              .arg(QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact)),
                                   m_run->client().lastWaitProblem());
    return ShownItem::fromJson(found);
}

ShownItem E2eSession::settle(const ShownItem &item, int timeoutMs)
{
    if (!m_run || !item.isValid())
        return ShownItem();
    // Waits until the item stops moving, so its box is where a user would see it.
    const QJsonObject settled = m_run->client().waitUntilSettled(item.handle, timeoutMs);
    if (settled.isEmpty())
        m_lastError = QStringLiteral("\"%1\" (%2) not settled within %3 ms: %4")
                              .arg(item.text.isEmpty() ? item.objectName : item.text, item.className)
                              .arg(timeoutMs)
                              .arg(m_run->client().lastWaitProblem());
    return ShownItem::fromJson(settled);
}

bool E2eSession::waitUntilGone(const QJsonObject &query, int timeoutMs)
{
    return m_run && m_run->client().waitUntilGone(query, timeoutMs);
}

ShownItem E2eSession::waitForPopupEntry(const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        for (const ShownItem &item : find({{"text", text}}, deadline)) {
            // Items with window 0 or below are passed over, so the same text outside a popup does
            // not count.
            if (item.window > 0)
                return settle(item, int(qMax<qint64>(1, deadline.remainingTime())));
        }
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    m_lastError = QStringLiteral("no popup entry \"%1\" within %2 ms").arg(text).arg(timeoutMs);
    return ShownItem();
}

ShownItem E2eSession::refresh(const ShownItem &item)
{
    // A failed request has no "item", so the result is the empty item.
    return ShownItem::fromJson(request({{"cmd", "item"}, {"handle", item.handle}}).value("item").toObject());
}

QVariant E2eSession::property(const ShownItem &item, const QString &name)
{
    return property(item, name, QDeadlineTimer(TestWaits::generousMs));
}

QVariant E2eSession::property(const ShownItem &item, const QString &name, const QDeadlineTimer &step)
{
    return request({{"cmd", "property"}, {"handle", item.handle}, {"name", name}}, step).value("value").toVariant();
}

bool E2eSession::waitForDialogShown(int timeoutMs)
{
    const ShownItem dialog = waitFor({{"className", "DialogBase"}}, timeoutMs);
    // A dialog counts as shown only once its opacity reaches 1.0, so one still fading in is not
    // taken. Each wait gets the full timeoutMs, so the whole call can last up to twice that.
    return dialog.isValid() && waitForProperty(dialog, QStringLiteral("opacity"), 1.0, timeoutMs);
}

QRectF E2eSession::characterBox(const ShownItem &item, int position)
{
    const QJsonObject box = request({{"cmd", "characterBox"}, {"handle", item.handle}, {"position", position}});
    return QRectF(box.value("x").toDouble(), box.value("y").toDouble(), box.value("width").toDouble(),
                  box.value("height").toDouble());
}

QString E2eSession::plainText(const ShownItem &item)
{
    return request({{"cmd", "plainText"}, {"handle", item.handle}}).value("text").toString();
}

bool E2eSession::waitForProperty(const ShownItem &item, const QString &name, const QVariant &value, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        // Compared with QVariant equality. Each request is limited by what remains of the
        // deadline, and the loop asks at least once even with timeoutMs 0.
        if (property(item, name, deadline) == value)
            return true;
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return false;
}

bool E2eSession::click(const ShownItem &item, const QString &button)
{
    // Where the item is once a user would take it as shown, not where it was found.
    const ShownItem settled = settle(item);
    // The settled item's window goes with the click, so the click lands in the window the item is
    // in.
    return settled.isValid() && clickAt(settled.center(), {}, button, settled.window);
}

bool E2eSession::clickAt(const QPointF &at, const QStringList &modifiers, const QString &button, int window)
{
    QJsonObject click{{"cmd", "mouse"}, {"action", "click"}, {"x", at.x()}, {"y", at.y()},
                      {"button", button}, {"modifiers", QJsonArray::fromStringList(modifiers)}};
    // A negative window leaves the key out of the request.
    if (window >= 0)
        click.insert("window", window);
    return request(click).value("ok").toBool();
}

bool E2eSession::doubleClick(const QPointF &at)
{
    return request({{"cmd", "mouse"}, {"action", "doubleClick"}, {"x", at.x()}, {"y", at.y()}}).value("ok").toBool();
}

bool E2eSession::clickText(const QString &text, int timeoutMs)
{
    return click(waitForText(text, timeoutMs));
}

bool E2eSession::press(const QPointF &at)
{
    return request({{"cmd", "mouse"}, {"action", "press"}, {"x", at.x()}, {"y", at.y()}}).value("ok").toBool();
}

bool E2eSession::moveTo(const QPointF &at, int steps)
{
    return request({{"cmd", "mouse"}, {"action", "move"}, {"x", at.x()}, {"y", at.y()}, {"steps", steps}})
            .value("ok")
            .toBool();
}

bool E2eSession::release(const QPointF &at)
{
    return request({{"cmd", "mouse"}, {"action", "release"}, {"x", at.x()}, {"y", at.y()}}).value("ok").toBool();
}

bool E2eSession::drag(const QPointF &from, const QPointF &to, int steps)
{
    return request({{"cmd", "mouse"}, {"action", "drag"}, {"x", from.x()}, {"y", from.y()}, {"toX", to.x()},
                    {"toY", to.y()}, {"steps", steps}})
            .value("ok")
            .toBool();
}

bool E2eSession::wheel(const QPointF &at, int dy)
{
    return request({{"cmd", "mouse"}, {"action", "wheel"}, {"x", at.x()}, {"y", at.y()}, {"dy", dy}})
            .value("ok")
            .toBool();
}

bool E2eSession::type(const QString &text)
{
    return request({{"cmd", "key"}, {"type", text}}).value("ok").toBool();
}

bool E2eSession::key(const QString &name, const QStringList &modifiers, const QString &text)
{
    return request({{"cmd", "key"}, {"key", name}, {"text", text}, {"modifiers", QJsonArray::fromStringList(modifiers)}})
            .value("ok")
            .toBool();
}

bool E2eSession::typeInto(const ShownItem &field, const QString &text)
{
    // Ctrl+A then Delete empty the field first, so the text replaces what was there rather than
    // adding to it.
    return click(field) && key(QStringLiteral("A"), {QStringLiteral("ctrl")}) && key(QStringLiteral("Delete"))
            && type(text);
}

QImage E2eSession::grab(const QString &name)
{
    // Screenshots are numbered with two digits, as 01-name.png and 02-name.png, so they list in
    // the order taken; the number rises even when the grab fails.
    const QString path = QStringLiteral("%1/%2-%3.png").arg(m_root).arg(++m_screenshots, 2, 10, QLatin1Char('0')).arg(name);
    if (!request({{"cmd", "grab"}, {"path", path}}).value("ok").toBool())
        return QImage();
    // Converted to RGB32 so pixel reads such as looksLike see one format.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

bool E2eSession::resizeWindow(int width, int height, int timeoutMs)
{
    if (!request({{"cmd", "resize"}, {"width", width}, {"height", height}}).value("ok").toBool())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    // Done only once a window whose class name starts with MainWindow reports exactly the asked
    // size; the resize request alone is not enough.
    do {
        for (const QJsonValue &shown : request({{"cmd", "windows"}}, deadline).value("windows").toArray()) {
            const QJsonObject window = shown.toObject();
            if (window.value("className").toString().startsWith(QLatin1String("MainWindow"))
                && window.value("width").toInt() == width && window.value("height").toInt() == height)
                return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    m_lastError = QStringLiteral("the window did not take the size %1 x %2").arg(width).arg(height);
    return false;
}

QVariant E2eSession::central(const QString &name)
{
    return central(name, QDeadlineTimer(TestWaits::generousMs));
}

QVariant E2eSession::central(const QString &name, const QDeadlineTimer &step)
{
    return request({{"cmd", "central"}, {"name", name}}, step).value("value").toVariant();
}

bool E2eSession::waitForCentral(const QString &name, const QVariant &value, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QVariant last;
    do {
        // Keeps the last value read, so the error tells what the value was instead.
        last = central(name, deadline);
        if (last == value)
            return true;
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    m_lastError = QStringLiteral("CentralManager.%1 is %2, not %3").arg(name, last.toString(), value.toString());
    return false;
}

QJsonArray E2eSession::openDialogs()
{
    return openDialogs(QDeadlineTimer(TestWaits::generousMs));
}

QJsonArray E2eSession::openDialogs(const QDeadlineTimer &step)
{
    return request({{"cmd", "dialogs"}}, step).value("dialogs").toArray();
}

QJsonObject E2eSession::progress()
{
    // Reads only the "progress" part of the dialogs reply; a failed request gives an empty object.
    return request({{"cmd", "dialogs"}}).value("progress").toObject();
}

QJsonObject E2eSession::waitForDialog(const QString &kind, const QString &containing, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QJsonArray dialogs = openDialogs(deadline);
        for (const QJsonValue &value : dialogs) {
            const QJsonObject dialog = value.toObject();
            // An empty kind or containing matches any dialog. containing is searched
            // case-sensitively in both title and text, and the first dialog that passes is
            // returned.
            if (!kind.isEmpty() && dialog.value("kind").toString() != kind)
                continue;
            if (!containing.isEmpty() && !dialog.value("title").toString().contains(containing)
                && !dialog.value("text").toString().contains(containing))
                continue;
            return dialog;
        }
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    m_lastError = QStringLiteral("no %1 dialog with \"%2\" within %3 ms").arg(kind, containing).arg(timeoutMs);
    return QJsonObject();
}

bool E2eSession::answer(const QJsonObject &dialog, const QJsonObject &answer)
{
    // The answer's own fields are sent as given; cmd and id are set after, so they overwrite any
    // keys of those names.
    QJsonObject full = answer;
    full.insert("cmd", "answer");
    full.insert("id", dialog.value("id"));
    return request(full).value("ok").toBool();
}

bool E2eSession::startAtWelcome()
{
    return start() && waitForText(QStringLiteral("Welcome to Velkaro"), TestWaits::programStartMs).isValid();
}

bool E2eSession::createProject(const QString &author, const QString &fileName, const QString &password,
                               bool structured)
{
    if (!typeInto(waitForName(QStringLiteral("authorField")), author))
        return false;
    // The first "New Project" press opens the form, seen by its "Author:" label; the password
    // fields are filled only when a password is given.
    if (!clickText(QStringLiteral("New Project")) || !waitForText(QStringLiteral("Author:")).isValid())
        return false;
    if (!password.isEmpty()) {
        if (!clickText(QStringLiteral("Password Protected")))
            return false;
        if (!typeInto(waitForName(QStringLiteral("passwordField")), password)
            || !typeInto(waitForName(QStringLiteral("passwordRepeatField")), password))
            return false;
    }
    if (structured && !clickText(QStringLiteral("Structured Questions")))
        return false;
    // The second press of "New Project" asks where the project goes.
    if (!click(waitFor({{"objectName", "newProjectButton"}, {"text", "New Project"}})))
        return false;
    const QJsonObject dialog = waitForDialog(QStringLiteral("file"), QStringLiteral("Create New Project"));
    // The file dialog is answered with the file's path under documents().
    return !dialog.isEmpty()
            && answer(dialog, {{"urls", QJsonArray{documents() + '/' + fileName}}});
}

bool E2eSession::startWithNewProject(const QString &fileName)
{
    // The author is always "Ann".
    if (!startAtWelcome() || !createProject(QStringLiteral("Ann"), fileName) || !waitForCentral(QStringLiteral("hasFileOpen"), true))
        return false;
    // A new user's first project brings the introduction; it is closed as a user does.
    if (!m_introductionSeen) {
        // Until it is gone altogether: while it fades out it still takes the clicks.
        if (!waitForText(QStringLiteral("Introduction")).isValid() || !click(waitForName(QStringLiteral("closeButton")))
            || !waitUntilGone({{"text", "Introduction"}, {"hidden", true}}))
            return false;
    }
    // Set after the first project, so later calls in the same session skip the introduction.
    m_introductionSeen = true;
    return waitForNoDialog();
}

ShownItem E2eSession::addZelbi(const QString &title)
{
    // Counted before the click, so the new zelbi shows as the count rising, e.g. from 2 to 3, even
    // while older untitled ones are shown.
    const int before = findText(QStringLiteral("Untitled")).size();
    if (!click(waitForName(QStringLiteral("newZelbiButton"))))
        return ShownItem();
    const QDeadlineTimer deadline(TestWaits::generousMs);
    while (find({{"text", "Untitled"}}, deadline).size() <= before) {
        if (deadline.hasExpired())
            return ShownItem();
        QThread::msleep(pollMs);
    }
    if (!waitForText(QStringLiteral("Zelbi Properties")).isValid())
        return ShownItem();
    const ShownItem field = waitForName(QStringLiteral("titleField"));
    // Typing starts only once the title field has focus, since type sends keys without naming a
    // target.
    if (!waitForProperty(field, QStringLiteral("activeFocus"), true) || !type(title)
        || !click(waitFor({{"objectName", "saveButton"}, {"text", "Save"}})) || !waitForNoDialog())
        return ShownItem();
    // The new zelbi is found by its title on a CircleLabel, so the caller gets it as drawn rather
    // than the dialog field.
    return waitFor({{"text", title}, {"className", "CircleLabel"}});
}

ShownItem E2eSession::addSource(const QString &text)
{
    // The tab bar offers its own invitation while it has no tab, its "+" always.
    const ShownItem invitation = findText(QStringLiteral("Click to Add Source >")).value(0);
    const ShownItem adder = invitation.isValid()
            ? invitation
            : find({{"text", "+"}, {"under", waitFor({{"className", "TabBar"}}).handle}}).value(0);
    if (!click(adder) || !clickText(QStringLiteral("New Blank Source")))
        return ShownItem();
    const ShownItem placeholder = waitFor(
            {{"text", "-- This source does not have any text yet. You can edit it by clicking on this placeholder. --"}});
    if (!click(placeholder) || !clickText(QStringLiteral("Edit Source Text")))
        return ShownItem();
    const ShownItem editor = waitForName(QStringLiteral("answerTextEdit"));
    // Clicking the editor before typing gives it the keys.
    if (!waitForDialogShown() || !click(editor) || !type(text)
        || !click(waitFor({{"text", "Save"}, {"className", "DialogButton"}})) || !waitForNoDialog())
        return ShownItem();
    return waitFor({{"className", "VelkaroTextEdit"}, {"text", text}, {"contains", true}});
}

ShownItem E2eSession::openMemosPanel()
{
    ShownItem toggle;
    // The toggle is found by its tooltip among all IconButtons. If several match, the last one
    // found is taken; with none, click gets an empty item and the call fails.
    for (const ShownItem &button : find({{"className", "IconButton"}})) {
        if (property(button, QStringLiteral("tooltip")).toString() == QLatin1String("Toggle Memos Panel"))
            toggle = button;
    }
    if (!click(toggle) || !waitForCentral(QStringLiteral("showMemosPanel"), true))
        return ShownItem();
    return waitFor({{"className", "MemosBar"}});
}

bool E2eSession::importSourceFile(const QString &file)
{
    // Only the empty tab bar's invitation is used, so the call fails once the project has a
    // source.
    const ShownItem invitation = findText(QStringLiteral("Click to Add Source >")).value(0);
    if (!click(invitation) || !clickText(QStringLiteral("Import Source: Select File(s)")))
        return false;
    const QJsonObject chooser = waitForDialog(QStringLiteral("openFiles"));
    if (chooser.isEmpty() || !answer(chooser, {{"urls", QJsonArray{file}}}))
        return false;
    const QJsonObject done = waitForDialog(QStringLiteral("message"), QStringLiteral("successfully"));
    // The import counts as done only when a message containing "successfully" appears and is
    // dismissed.
    return !done.isEmpty() && answer(done, {{"button", "Ok"}});
}

bool E2eSession::dragText(const ShownItem &view, int start, int end, const QPointF &to)
{
    const QRectF first = characterBox(view, start);
    const QRectF last = characterBox(view, end);
    const QPointF from(first.left() + 1, first.center().y());
    // Starts 1 px inside the start character and ends 1 px before the end character's left edge.
    // So the selection covers start up to, but not including, the character at end.
    const QPointF until(last.left() - 1, last.center().y());
    // Select, then take the selection by its middle.
    if (!drag(from, until, 6))
        return false;
    // The second drag starts from the selection's middle, on the first line's height, so it moves
    // the selected text instead of selecting anew.
    const QPointF middle((from.x() + until.x()) / 2, from.y());
    return drag(middle, to, 12);
}

bool E2eSession::chooseFromMenu(const QString &menu, const QString &entry)
{
    return click(waitFor({{"text", menu}, {"className", "VelkaroToolButton"}})) && clickText(entry);
}

QString E2eSession::artifactsFolder()
{
    const QString chosen = qEnvironmentVariable("VELKARO_E2E_ARTIFACTS");
    // The environment variable overrides the built-in folder only when it is set and not empty.
    return chosen.isEmpty() ? QStringLiteral(VELKARO_E2E_ARTIFACTS) : chosen;
}

void E2eSession::keepArtifacts(const QString &testName)
{
    const QString target = QStringLiteral("%1/%2/%3").arg(artifactsFolder(), m_name, testName);
    // Cleared first, so files from an earlier run of the same test don't mix with these.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    // A screenshot is taken only while a program process exists; after that every png and log in
    // the root is copied.
    if (m_run && m_run->programPid() > 0)
        grab(QStringLiteral("at-failure"));
    const QStringList kept = QDir(m_root).entryList({QStringLiteral("*.png"), QStringLiteral("*.log")}, QDir::Files);
    for (const QString &file : kept)
        QFile::copy(QDir(m_root).filePath(file), QDir(target).filePath(file));
    qWarning().noquote() << "Screenshots and the program's log kept in" << target;
}

bool E2eSession::looksLike(QRgb shown, const QColor &expected, int tolerance)
{
    // Alpha is ignored and each channel must lie within tolerance: shown (100,100,100) matches
    // expected (103,98,100) at tolerance 3, but not at 2.
    return qAbs(qRed(shown) - expected.red()) <= tolerance && qAbs(qGreen(shown) - expected.green()) <= tolerance
            && qAbs(qBlue(shown) - expected.blue()) <= tolerance;
}

int E2eSession::pixelsLike(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    int count = 0;
    // Both edges of area are included, since QRect's bottom and right are its last row and column.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += looksLike(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
}

QString E2eSession::sql(const QString &projectFile, const QString &query)
{
    QProcess sqlite;
    // The -readonly flag keeps the project file from being changed by the query.
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), projectFile, query});
    // A timeout or non-zero exit returns a marked text with sqlite3's error output, so a
    // comparison against an expected value fails and shows why.
    if (!sqlite.waitForFinished(TestWaits::generousMs) || sqlite.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed: %1>").arg(QString::fromUtf8(sqlite.readAllStandardError()));
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}
