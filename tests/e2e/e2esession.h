#pragma once

#include "programrun.h"
#include "testwaits.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The main screen of a new project, where the program shows sources (else the test skips).
#define E2E_START_WITH_SOURCES(session, fileName)                                                           \
    do {                                                                                                    \
        QVERIFY2(session.startWithNewProject(fileName), qPrintable(session.error()));                       \
        if (!session.isShown({{"className", "SourceColumn"}}))                                              \
            QSKIP("The program shows no source column (qml/sources/SourceColumn.qml is not in this build)"); \
    } while (false)

// What a test tells about one item on the screen.
struct ShownItem {
    int handle = 0;
    QString objectName;
    QString className;
    QString text;
    QRectF box;
    bool visible = false;
    bool enabled = false;
    // Which of the shown windows holds it (a menu is a window of its own).
    int window = 0;

    bool isValid() const { return handle != 0; }
    QPointF center() const { return box.center(); }
    static ShownItem fromJson(const QJsonObject &json);
};

// A test's hold on the real program: runs it on a virtual screen, finds what it shows,
// acts on it as a user does and keeps a screenshot and the log when the test fails.
// Every wait is for a condition, with a limit: the limit of the step, however long one
// question inside it waits for its answer. An item is acted on where it stands once a user
// would take it as shown (see AutomationClient::waitFor), never while it is still being
// built or moving into place.
//
// A test fails when the program logged a line that tells of lost work ("database is
// locked"), unless the test provokes it on purpose and says so (allowInLog).
class E2eSession
{
public:
    // The session's folders (home, settings, documents) stay for the whole test, across
    // restarts of the program.
    explicit E2eSession(const QString &name);
    ~E2eSession();

    QString documents() const;
    QString folder() const { return m_root; }

    bool start(const QStringList &arguments = {});
    // Starts the program and waits for the open dialog after the splash.
    bool startAtWelcome();
    // From the welcome panel: author, "New Project" twice, the file dialog answered with a
    // file in the documents folder.
    bool createProject(const QString &author, const QString &fileName, const QString &password = QString(),
                       bool structured = false);
    // All of it for a new project of "Ann", the introduction closed: the main screen.
    bool startWithNewProject(const QString &fileName);
    // The new-zelbi button, then its properties: the title typed, "Save". The circle's label.
    ShownItem addZelbi(const QString &title);
    // "New Blank Source", then its text typed in "Edit Source Text". The source's text view.
    ShownItem addSource(const QString &text);
    // "Import Source: Select File(s)" from the tab bar's invitation, the chooser answered with
    // the file and the message of success acknowledged.
    bool importSourceFile(const QString &file);
    // Selects characters [start, end) of the text view with the mouse and drops them on the point.
    bool dragText(const ShownItem &view, int start, int end, const QPointF &to);
    // The memo column, opened from its button beside the tabs.
    ShownItem openMemosPanel();
    // A menu of the action bar, then one of its entries.
    bool chooseFromMenu(const QString &menu, const QString &entry);
    QString error() const;
    // Closes the main window as a user does and waits for the program to end.
    bool closeAndWait(int *exitCode);
    void kill();
    bool waitForExit(int *exitCode);
    // The running program's process and its virtual screen's (0 when none runs).
    qint64 programPid() const { return m_run ? m_run->programPid() : 0; }
    qint64 displayPid() const { return m_run ? m_run->displayPid() : 0; }

    QJsonObject request(const QJsonObject &request);
    // One question of a step: waits as long as the step has left.
    QJsonObject request(const QJsonObject &request, const QDeadlineTimer &step);
    // Whoever holds the program still (a test of the harness) does it here, once the
    // program's socket takes the connection, before it answered anything.
    void onConnected(std::function<void(qint64 pid)> hook) { m_onConnected = std::move(hook); }

    // The test provokes lines holding this text on purpose: they do not fail it.
    void allowInLog(const QString &text) { m_allowedInLog << text; }
    // The lines of the program's log, over all its runs in this session, that fail the test.
    QStringList logProblems() const;

    // Items on the screen. By shown text or object name; `under` limits to one item's tree.
    QList<ShownItem> find(const QJsonObject &query);
    QList<ShownItem> findText(const QString &text) { return find({{"text", text}}); }
    // The first item that fits and is settled (see AutomationClient::waitFor).
    ShownItem waitFor(const QJsonObject &query, int timeoutMs = TestWaits::generousMs);
    // The item as it stands once it is settled; invalid, with error(), when it is not in time.
    ShownItem settle(const ShownItem &item, int timeoutMs = TestWaits::generousMs);
    ShownItem waitForText(const QString &text, int timeoutMs = TestWaits::generousMs) { return waitFor({{"text", text}}, timeoutMs); }
    ShownItem waitForName(const QString &name, int timeoutMs = TestWaits::generousMs)
    {
        return waitFor({{"objectName", name}}, timeoutMs);
    }
    bool waitUntilGone(const QJsonObject &query, int timeoutMs = TestWaits::generousMs);
    // An entry with the text in an open popup (a window of its own, such as a combo's list).
    ShownItem waitForPopupEntry(const QString &text, int timeoutMs = TestWaits::generousMs);
    // Until no dialog of the main window is shown, not even fading out: until then the
    // dialog's backdrop takes every click.
    bool waitForNoDialog(int timeoutMs = TestWaits::generousMs) { return waitUntilGone({{"className", "DialogBase"}}, timeoutMs); }
    // Until a dialog of the main window has faded in completely, as a user waits before typing.
    bool waitForDialogShown(int timeoutMs = TestWaits::generousMs);
    bool isShown(const QJsonObject &query) { return !find(query).isEmpty(); }
    ShownItem refresh(const ShownItem &item);
    QVariant property(const ShownItem &item, const QString &name);
    // Where an editable text shows the character at that position (the cursor before it).
    QRectF characterBox(const ShownItem &item, int position);
    // The text an editable text shows, without its markup.
    QString plainText(const ShownItem &item);
    bool waitForProperty(const ShownItem &item, const QString &name, const QVariant &value, int timeoutMs = TestWaits::generousMs);

    // Input, through the window. An item is clicked once settled, at its centre then.
    bool click(const ShownItem &item, const QString &button = QStringLiteral("left"));
    bool clickAt(const QPointF &at, const QStringList &modifiers = {}, const QString &button = QStringLiteral("left"),
                 int window = -1);
    bool doubleClick(const QPointF &at);
    bool clickText(const QString &text, int timeoutMs = TestWaits::generousMs);
    bool press(const QPointF &at);
    bool moveTo(const QPointF &at, int steps = 1);
    bool release(const QPointF &at);
    bool drag(const QPointF &from, const QPointF &to, int steps = 12);
    bool wheel(const QPointF &at, int dy);
    bool type(const QString &text);
    bool key(const QString &name, const QStringList &modifiers = {}, const QString &text = QString());
    // Clicks into a text field and replaces what it holds by typing.
    bool typeInto(const ShownItem &field, const QString &text);

    // The main window as shown; kept in the session folder under name.png.
    QImage grab(const QString &name);
    // Resizes the main window as a user dragging its frame does, and waits until it has that size.
    bool resizeWindow(int width, int height, int timeoutMs = 20000);
    QVariant central(const QString &name);
    bool waitForCentral(const QString &name, const QVariant &value, int timeoutMs = TestWaits::generousMs);

    // The seams' dialogs. waitForDialog returns the first open one that fits (kind "file",
    // "message", "openFile", "saveFile", "folder"...; title or text containing `containing`).
    QJsonObject waitForDialog(const QString &kind, const QString &containing = QString(), int timeoutMs = TestWaits::generousMs);
    bool answer(const QJsonObject &dialog, const QJsonObject &answer);
    QJsonArray openDialogs();
    QJsonObject progress();

    // Keeps the log and a screenshot in the artifacts folder; call when a test fails.
    void keepArtifacts(const QString &testName);
    // tests/e2e/artifacts in the build tree, unless the environment variable
    // VELKARO_E2E_ARTIFACTS names another folder: a test whose own sessions fail on purpose
    // keeps what they leave out of the folder people read after a failed run.
    static QString artifactsFolder();

    // Whether a shown colour is the expected one, allowing for shading and smoothing.
    static bool looksLike(QRgb shown, const QColor &expected, int tolerance = 40);
    // How many pixels of the area look like the colour.
    static int pixelsLike(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 40);

    // A query on a project file through the sqlite3 tool: the rows, one per line, "|" between columns.
    static QString sql(const QString &projectFile, const QString &query);

private:
    QList<ShownItem> find(const QJsonObject &query, const QDeadlineTimer &step);
    QVariant property(const ShownItem &item, const QString &name, const QDeadlineTimer &step);
    QVariant central(const QString &name, const QDeadlineTimer &step);
    QJsonArray openDialogs(const QDeadlineTimer &step);
    // Fails the running test function for each problem the log holds, once.
    void failOnLoggedProblems();

    QString m_name;
    QString m_root;
    std::unique_ptr<ProgramRun> m_run;
    QString m_lastError;
    int m_screenshots = 0;
    bool m_introductionSeen = false;
    std::function<void(qint64)> m_onConnected;
    QStringList m_allowedInLog;
    bool m_logProblemsReported = false;
};
