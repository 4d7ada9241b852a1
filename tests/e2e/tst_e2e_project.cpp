#include "e2emain.h"
#include "e2esession.h"

#include <QColor>
#include <QFileInfo>
#include <QTest>

// The project as a whole: leaving and coming back, the open lock, the colour theme.
class TestE2eProject : public QObject
{
    Q_OBJECT

private slots:
    void closingReleasesTheOpenLock();
    void lightThemeStaysAfterARestart();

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

VELKARO_E2E_MAIN(TestE2eProject)
#include "tst_e2e_project.moc"
