#include "e2emain.h"
#include "e2esession.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTest>

// The project as a whole: leaving and coming back, the open lock, the colour theme.
class TestE2eProject : public QObject
{
    Q_OBJECT

private slots:
    void closingReleasesTheOpenLock();
    void closingDuringAnEditEndsTheProgramWithTheEdit_data();
    void closingDuringAnEditEndsTheProgramWithTheEdit();
    void openLockRowWithoutLockFileAsks();
    void lightThemeStaysAfterARestart();
    void saveAsListsTheCopyFirst();

private:
    // From the welcome panel: the recent project of that file name, opened.
    static bool openRecent(E2eSession &session, const QString &fileName);
    // From the main screen: a menu of the action bar, then one of its entries.
};

namespace {

QString lockOf(const QString &project)
{
    return E2eSession::sql(project, QStringLiteral("SELECT value FROM tbl_preference WHERE key = '___db_open_lock'"));
}

// A point of the empty canvas, away from circles and buttons.
QPointF emptyCanvasPoint(E2eSession &session)
{
    const ShownItem button = session.waitForName(QStringLiteral("newZelbiButton"));
    return QPointF(button.box.left() - 120, button.box.bottom() + 500);
}

// Sets the lock row as a program that keeps only the row leaves it.
bool setLockRow(const QString &project)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {project, QStringLiteral("UPDATE tbl_preference SET value = '1' WHERE key = '___db_open_lock'")});
    return sqlite.waitForFinished(TestWaits::generousMs) && sqlite.exitCode() == 0;
}

} // namespace

bool TestE2eProject::openRecent(E2eSession &session, const QString &fileName)
{
    return session.click(session.waitFor({{"objectName", "recentName"}, {"text", fileName}}))
            && session.clickText(QStringLiteral("Open Selected"));
}

void TestE2eProject::closingReleasesTheOpenLock()
{
    E2eSession session(QStringLiteral("openlock"));
    const QString project = session.documents() + QStringLiteral("/p.bzx");
    QVERIFY2(session.startWithNewProject(QStringLiteral("p.bzx")), qPrintable(session.error()));
    QCOMPARE(lockOf(project), QStringLiteral("1"));
    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(lockOf(project), QStringLiteral("0"));

    // A run that ends without closing leaves the lock row; the next open knows that no
    // running program holds the project, and opens it without asking.
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(openRecent(session, QStringLiteral("p.bzx")));
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    session.kill();
    QCOMPARE(lockOf(project), QStringLiteral("1"));

    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(openRecent(session, QStringLiteral("p.bzx")));
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QCOMPARE(lockOf(project), QStringLiteral("1"));
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(lockOf(project), QStringLiteral("0"));
    QVERIFY(!QFileInfo::exists(project + QStringLiteral(".lock")));
}

void TestE2eProject::closingDuringAnEditEndsTheProgramWithTheEdit_data()
{
    QTest::addColumn<int>("closes");
    QTest::newRow("closed once") << 1;
    QTest::newRow("closed twice") << 2;
}

// The window closed while the edit that a click started is still inside its step, none of
// its changes made: the program ends as soon as the edit has landed, with the edit and the
// tab list it brings in the file and no lock left behind.
void TestE2eProject::closingDuringAnEditEndsTheProgramWithTheEdit()
{
    QFETCH(int, closes);
    E2eSession session(QStringLiteral("closeduringedit"));
    const QString project = session.documents() + QStringLiteral("/edit.bzx");
    E2E_START_WITH_SOURCES(session, QStringLiteral("edit.bzx"));
    QVERIFY2(session.clickText(QStringLiteral("Click to Add Source >")), qPrintable(session.error()));
    QVERIFY2(session.waitForPopupEntry(QStringLiteral("New Blank Source")).isValid(), qPrintable(session.error()));
    QVERIFY(session.request({{"cmd", "holdNextEdit"}}).value("ok").toBool());
    // Answered once the edit is held (or, were it never held, once it has ended).
    QVERIFY2(session.clickText(QStringLiteral("New Blank Source")), qPrintable(session.error()));
    QVERIFY(session.request({{"cmd", "close"}}).value("ok").toBool());
    // A second close finds the program ending; whether it is still there to answer does not matter.
    for (int close = 1; close < closes; ++close)
        session.request({{"cmd", "close"}}, QDeadlineTimer(TestWaits::generousMs));

    int exitCode = -1;
    QVERIFY2(session.waitForExit(&exitCode), "the program did not end after its window was closed");
    QCOMPARE(exitCode, 0);
    QVERIFY(!QFileInfo::exists(project + QStringLiteral(".lock")));
    QCOMPARE(lockOf(project), QStringLiteral("0"));
    QCOMPARE(E2eSession::sql(project, QStringLiteral("SELECT sourceId FROM tbl_source")), QStringLiteral("1"));
    QCOMPARE(E2eSession::sql(project, QStringLiteral("SELECT COUNT(*) FROM tbl_question_answer WHERE sourceId = 1")),
             QStringLiteral("1"));
    QCOMPARE(E2eSession::sql(project, QStringLiteral("SELECT value FROM tbl_preference WHERE key='SourcesList.CurrentIds'")),
             QStringLiteral("[1]"));
}

// The project says it is open, but no lock file stands beside it: the user is asked; "No"
// opens nothing, "Yes" opens it for writing.
void TestE2eProject::openLockRowWithoutLockFileAsks()
{
    E2eSession session(QStringLiteral("lockrow"));
    const QString project = session.documents() + QStringLiteral("/row.bzx");
    QVERIFY2(session.startWithNewProject(QStringLiteral("row.bzx")), qPrintable(session.error()));
    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY(setLockRow(project));
    QCOMPARE(lockOf(project), QStringLiteral("1"));

    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    for (const QString &button : {QStringLiteral("No"), QStringLiteral("Yes")}) {
        QVERIFY(openRecent(session, QStringLiteral("row.bzx")));
        const QJsonObject question = session.waitForDialog(QStringLiteral("message"), QStringLiteral("File Already Opened"));
        QVERIFY2(!question.isEmpty(), qPrintable(session.error()));
        QCOMPARE(question.value("title").toString(), QStringLiteral("File Already Opened"));
        QCOMPARE(question.value("text").toString(),
                 QStringLiteral("Please check that the project file is not open in another window.\n"
                                "If this is not the case, it is safe to continue."));
        QVERIFY(session.answer(question, {{"button", button}}));
        if (button == QLatin1String("No")) {
            // The lock taken while the question was asked is given up.
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(project + QStringLiteral(".lock")), TestWaits::generousMs);
            QVERIFY(session.waitForText(QStringLiteral("Welcome to Velkaro")).isValid());
            QCOMPARE(session.central(QStringLiteral("hasFileOpen")).toBool(), false);
            QCOMPARE(lockOf(project), QStringLiteral("1"));
        }
    }
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QVERIFY(session.waitForName(QStringLiteral("newZelbiButton")).enabled);
    QVERIFY(!session.isShown({{"objectName", "readOnlyNotice"}}));
    QVERIFY(QFileInfo::exists(project + QStringLiteral(".lock")));
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(lockOf(project), QStringLiteral("0"));
}

void TestE2eProject::lightThemeStaysAfterARestart()
{
    E2eSession session(QStringLiteral("lighttheme"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("theme.bzx"));
    const QColor light(QStringLiteral("#dcdcff"));
    const QPointF empty = emptyCanvasPoint(session);
    // Beside the end of a source's short text: its background.
    const auto besideText = [&session] {
        const ShownItem view = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "hello world"}, {"contains", true}});
        return QPoint(int(view.box.right()) - 10, int(view.box.center().y()));
    };
    QVERIFY(session.addSource(QStringLiteral("hello world")).isValid());
    const QImage dark = session.grab(QStringLiteral("dark"));
    QVERIFY(dark.pixelColor(empty.toPoint()) != light);
    QVERIFY(dark.pixelColor(besideText()) != QColor(Qt::white));

    QVERIFY(session.chooseFromMenu(QStringLiteral("Settings"), QStringLiteral("General Project Preferences")));
    QVERIFY(session.clickText(QStringLiteral("Use light theme")));
    QVERIFY(session.click(session.waitFor({{"objectName", "saveButton"}, {"text", "Save"}})));
    QVERIFY(session.waitUntilGone({{"text", "Use light theme"}, {"hidden", true}}));
    const QImage shown = session.grab(QStringLiteral("light"));
    QCOMPARE(shown.pixelColor(empty.toPoint()), light);
    QCOMPARE(shown.pixelColor(besideText()), QColor(Qt::white));

    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(openRecent(session, QStringLiteral("theme.bzx")));
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QVERIFY(session.waitUntilGone({{"text", "Welcome to Velkaro"}, {"hidden", true}}));
    const QImage again = session.grab(QStringLiteral("light-again"));
    QCOMPARE(again.pixelColor(emptyCanvasPoint(session).toPoint()), light);
    QCOMPARE(again.pixelColor(besideText()), QColor(Qt::white));
}

// After Save As the open dialog offers the copy first, the project that holds the later
// work, and still does at the next start.
void TestE2eProject::saveAsListsTheCopyFirst()
{
    E2eSession session(QStringLiteral("saveasrecent"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("before.bzx"));
    QVERIFY2(session.addSource(QStringLiteral("kept in the copy")).isValid(), qPrintable(session.error()));
    QVERIFY(session.chooseFromMenu(QStringLiteral("Project"), QStringLiteral("Save As...")));
    const QJsonObject dialog = session.waitForDialog(QStringLiteral("file"), QStringLiteral("Save as..."));
    QVERIFY2(!dialog.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(dialog, {{"urls", QJsonArray{session.documents() + QStringLiteral("/after")}}}));
    QVERIFY(session.waitForCentral(QStringLiteral("currentFile"), session.documents() + QStringLiteral("/after.bzx")));

    // Each recent entry as the open dialog lists it, from the top.
    const auto listed = [&session] {
        const ShownItem after = session.waitFor({{"objectName", "recentName"}, {"text", "after.bzx"}});
        const ShownItem before = session.waitFor({{"objectName", "recentName"}, {"text", "before.bzx"}});
        return after.isValid() && before.isValid() && after.box.top() < before.box.top();
    };
    QVERIFY(session.chooseFromMenu(QStringLiteral("Project"), QStringLiteral("Open New or Existing")));
    QVERIFY(session.waitForText(QStringLiteral("Welcome to Velkaro")).isValid());
    QVERIFY2(listed(), qPrintable(session.error()));

    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY2(listed(), qPrintable(session.error()));
    QVERIFY(openRecent(session, QStringLiteral("after.bzx")));
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QVERIFY(session.waitFor({{"text", "kept in the copy"}, {"contains", true}}).isValid());
}

VELKARO_E2E_MAIN(TestE2eProject)
#include "tst_e2e_project.moc"
