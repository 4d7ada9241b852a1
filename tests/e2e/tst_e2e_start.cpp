#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

// The open dialog at start: a new user's first steps, new projects, passwords.
class TestE2eStart : public QObject
{
    Q_OBJECT

private slots:
    void welcomeNeedsAnAuthor();
    void newProjectIsCreatedNeverOverwritten();
    void passwordsMustMatchAndStayHidden();
    void protectedProjectAsksForItsPassword();
};

void TestE2eStart::welcomeNeedsAnAuthor()
{
    E2eSession session(QStringLiteral("welcome"));
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(session.waitForText(QStringLiteral("Recent Projects:")).isValid());
    QVERIFY(session.waitForText(QStringLiteral("No Recent Files")).isValid());
    QVERIFY2(!session.isShown({{"text", "Cancel"}}), "nothing to cancel to at start");

    ShownItem author = session.waitForName(QStringLiteral("authorField"));
    QVERIFY(author.isValid());
    QCOMPARE(author.text, QString());
    QVERIFY(session.clickText(QStringLiteral("Open Other...")));
    QVERIFY(session.waitForText(QStringLiteral("Author's name is required!")).isValid());
    QVERIFY2(session.openDialogs().isEmpty(), "no file dialog without an author");
}

void TestE2eStart::newProjectIsCreatedNeverOverwritten()
{
    E2eSession session(QStringLiteral("newproject"));
    const QString existing = session.documents() + QStringLiteral("/old.bzx");
    {
        QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
        QVERIFY(session.createProject(QStringLiteral("Ann"), QStringLiteral("old.bzx")));
        QVERIFY2(session.waitForCentral(QStringLiteral("hasFileOpen"), true), qPrintable(session.error()));
        int exitCode = -1;
        QVERIFY(session.closeAndWait(&exitCode));
        QCOMPARE(exitCode, 0);
    }
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    file.close();

    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    // The author is remembered; a new project onto the existing file is refused.
    QCOMPARE(session.waitForName(QStringLiteral("authorField")).text, QStringLiteral("Ann"));
    QVERIFY(session.createProject(QStringLiteral("Ann"), QStringLiteral("old.bzx")));
    QVERIFY(session.waitForText(QStringLiteral("File already exists! Choose another name.")).isValid());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    file.close();

    QVERIFY(session.click(session.waitForName(QStringLiteral("newProjectButton"))));
    const QJsonObject dialog = session.waitForDialog(QStringLiteral("file"), QStringLiteral("Create New Project"));
    QVERIFY2(!dialog.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(dialog, {{"urls", QJsonArray{session.documents() + QStringLiteral("/x #1 100%.bzx")}}}));
    QVERIFY2(session.waitForCentral(QStringLiteral("hasFileOpen"), true), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(session.request({{"cmd", "windows"}}).value("windows").toArray().last().toObject()
                                      .value("title").toString(),
                              QStringLiteral("Velkaro 2.1 - x #1 100%.bzx"), TestWaits::generousMs);
    QVERIFY(QFile::exists(session.documents() + QStringLiteral("/x #1 100%.bzx")));
}

void TestE2eStart::passwordsMustMatchAndStayHidden()
{
    E2eSession session(QStringLiteral("passwords"));
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(session.typeInto(session.waitForName(QStringLiteral("authorField")), QStringLiteral("Ann")));
    QVERIFY(session.clickText(QStringLiteral("New Project")));
    QVERIFY(session.clickText(QStringLiteral("Password Protected")));
    const ShownItem password = session.waitForName(QStringLiteral("passwordField"));
    const ShownItem repeat = session.waitForName(QStringLiteral("passwordRepeatField"));
    QVERIFY(session.typeInto(password, QStringLiteral("secret")));
    QVERIFY(session.typeInto(repeat, QStringLiteral("secreT")));

    const ShownItem mismatch = session.waitForText(QStringLiteral("Passwords do not match."));
    QVERIFY(mismatch.isValid());
    QCOMPARE(session.property(mismatch, QStringLiteral("color")).toString(), QStringLiteral("#ffff0000"));
    QVERIFY(session.click(session.waitFor({{"objectName", "newProjectButton"}})));
    QVERIFY(session.waitForText(QStringLiteral("Please repeat password exactly!")).isValid());
    QVERIFY2(session.openDialogs().isEmpty(), "no file dialog while the passwords differ");

    // What the fields show is masked: no typed character on the screen.
    for (const ShownItem &field : {password, repeat}) {
        const QString shown = session.property(field, QStringLiteral("displayText")).toString();
        QCOMPARE(shown.size(), 6);
        for (const QChar character : shown)
            QVERIFY2(!QStringLiteral("secrtT").contains(character), qPrintable(shown));
    }
    QVERIFY(!session.isShown({{"text", "secret"}, {"className", "QQuickText"}}));
    QVERIFY(!session.grab(QStringLiteral("passwords")).isNull());
}

void TestE2eStart::protectedProjectAsksForItsPassword()
{
    E2eSession session(QStringLiteral("protected"));
    int exitCode = -1;
    // p.bzx with a password, then q.bzx, so that p is not the newest recent project.
    for (const QString &name : {QStringLiteral("p.bzx"), QStringLiteral("q.bzx")}) {
        QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
        QVERIFY(session.createProject(QStringLiteral("Ann"), name,
                              name == QLatin1String("p.bzx") ? QStringLiteral("secret") : QString()));
        QVERIFY2(session.waitForCentral(QStringLiteral("hasFileOpen"), true), qPrintable(session.error()));
        QVERIFY(session.closeAndWait(&exitCode));
        QCOMPARE(exitCode, 0);
    }

    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QList<ShownItem> recent = session.find({{"objectName", "recentName"}});
    QCOMPARE(recent.size(), 2);
    QCOMPARE(recent.first().text, QStringLiteral("q.bzx"));
    QVERIFY(session.click(session.waitFor({{"objectName", "recentName"}, {"text", "p.bzx"}})));
    QVERIFY(session.clickText(QStringLiteral("Open Selected")));
    QVERIFY(session.waitForText(QStringLiteral("p is password protected.")).isValid());

    const ShownItem field = session.waitForName(QStringLiteral("panelPasswordField"));
    QVERIFY(session.typeInto(field, QStringLiteral("wrong")));
    QVERIFY(session.click(session.waitForName(QStringLiteral("panelOpenButton"))));
    QVERIFY(session.waitForText(QStringLiteral("Incorrect password")).isValid());
    QVERIFY(!session.central(QStringLiteral("hasFileOpen")).toBool());

    QVERIFY(session.typeInto(session.waitForName(QStringLiteral("panelPasswordField")), QStringLiteral("secret")));
    QVERIFY(session.click(session.waitForName(QStringLiteral("panelOpenButton"))));
    QVERIFY2(session.waitForCentral(QStringLiteral("hasFileOpen"), true), qPrintable(session.error()));
    QVERIFY(session.closeAndWait(&exitCode));

    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    recent = session.find({{"objectName", "recentName"}});
    QVERIFY(!recent.isEmpty());
    QCOMPARE(recent.first().text, QStringLiteral("p.bzx"));
    QVERIFY(session.waitForText(QStringLiteral("Recent Projects:")).box.top() < recent.first().box.top());
}

VELKARO_E2E_MAIN(TestE2eStart)
#include "tst_e2e_start.moc"
