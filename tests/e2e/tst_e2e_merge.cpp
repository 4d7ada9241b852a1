#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

// Merging projects from the "Project" menu, as a user does: refusals shown in the dialog's
// error line with the dialog still answering afterwards, an existing result refused, and
// the merged project opened.
class TestE2eMerge : public QObject
{
    Q_OBJECT

private slots:
    void mergeRefusesThenOpensTheResult();

private:
    static bool chooseFromMenu(E2eSession &session, const QString &menu, const QString &entry);
    // "New Blank Source" in the open project: "Merge Projects" is offered while a source is shown.
    static bool addBlankSource(E2eSession &session);
    // From the main screen: "Open New or Existing", a new project of "Ann", open.
    static bool createFromMenu(E2eSession &session, const QString &fileName, bool structured);
    static bool waitForWindowTitleEnding(E2eSession &session, const QString &end);
    // A button of the merge dialog, then its file dialog answered with a file of the documents
    // folder. The file dialog as it was shown, empty when none opened. The button is found as a
    // button: once the pointer rested on it, the status line under the dialog repeats its text,
    // and a click there lands on the dialog's backdrop.
    static QJsonObject chooseFile(E2eSession &session, const QString &button, const QString &fileName);
    static QString zelbiTitles(E2eSession &session, const QString &fileName);
    static QByteArray digest(E2eSession &session, const QString &fileName);
};

bool TestE2eMerge::chooseFromMenu(E2eSession &session, const QString &menu, const QString &entry)
{
    return session.click(session.waitFor({{"text", menu}, {"className", "VelkaroToolButton"}}))
            && session.clickText(entry);
}

bool TestE2eMerge::addBlankSource(E2eSession &session)
{
    return session.clickText(QStringLiteral("Click to Add Source >")) && session.clickText(QStringLiteral("New Blank Source"))
            && session.waitFor({{"text", "This source does not have any text yet"}, {"contains", true}}).isValid();
}

bool TestE2eMerge::waitForWindowTitleEnding(E2eSession &session, const QString &end)
{
    const QDeadlineTimer deadline(TestWaits::generousMs);
    do {
        const QJsonArray windows = session.request({{"cmd", "windows"}}).value("windows").toArray();
        if (!windows.isEmpty() && windows.first().toObject().value("title").toString().endsWith(end))
            return true;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return false;
}

bool TestE2eMerge::createFromMenu(E2eSession &session, const QString &fileName, bool structured)
{
    return chooseFromMenu(session, QStringLiteral("Project"), QStringLiteral("Open New or Existing"))
            && session.waitForText(QStringLiteral("Welcome to Velkaro")).isValid()
            && session.createProject(QStringLiteral("Ann"), fileName, QString(), structured)
            && waitForWindowTitleEnding(session, fileName) && session.waitForNoDialog();
}

QJsonObject TestE2eMerge::chooseFile(E2eSession &session, const QString &button, const QString &fileName)
{
    if (!session.click(session.waitFor({{"text", button}, {"className", "DialogButton"}})))
        return QJsonObject();
    const QJsonObject dialog = session.waitForDialog(QStringLiteral("file"));
    if (dialog.isEmpty() || !session.answer(dialog, {{"urls", QJsonArray{session.documents() + '/' + fileName}}}))
        return QJsonObject();
    return dialog;
}

QString TestE2eMerge::zelbiTitles(E2eSession &session, const QString &fileName)
{
    return E2eSession::sql(session.documents() + '/' + fileName, QStringLiteral("SELECT title FROM tbl_zelbi ORDER BY title"));
}

QByteArray TestE2eMerge::digest(E2eSession &session, const QString &fileName)
{
    QFile file(session.documents() + '/' + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TestE2eMerge::mergeRefusesThenOpensTheResult()
{
    E2eSession session(QStringLiteral("mergeprojects"));
    QVERIFY2(session.startWithNewProject(QStringLiteral("first.bzx")), qPrintable(session.error()));
    if (!session.isShown({{"className", "SourceColumn"}}))
        QSKIP("The program shows no source column (qml/sources/SourceColumn.qml is not in this build)");
    QVERIFY2(session.addZelbi(QStringLiteral("Trust")).isValid(), qPrintable(session.error()));
    QVERIFY2(createFromMenu(session, QStringLiteral("structured.bzx"), true), qPrintable(session.error()));
    QVERIFY2(createFromMenu(session, QStringLiteral("master.bzx"), false), qPrintable(session.error()));
    QVERIFY2(session.addZelbi(QStringLiteral("Doubt")).isValid(), qPrintable(session.error()));
    QVERIFY2(addBlankSource(session), qPrintable(session.error()));

    QVERIFY(chooseFromMenu(session, QStringLiteral("Project"), QStringLiteral("Merge Projects")));
    const ShownItem masterList = session.waitForName(QStringLiteral("masterList"));
    QVERIFY2(session.waitFor({{"text", "master"}, {"under", masterList.handle}}).isValid(),
             "the open project is proposed as master");
    QVERIFY(session.waitForDialogShown());

    const QJsonObject adding = chooseFile(session, QStringLiteral("Add Project"), QStringLiteral("structured.bzx"));
    QVERIFY2(!adding.isEmpty(), qPrintable(session.error()));
    QCOMPARE(adding.value("title").toString(), QStringLiteral("Select Projects to Merge"));
    QVERIFY(session.waitForText(QStringLiteral("structured cannot be added because question type is different.")).isValid());

    // After a refusal the dialog goes on: another try opens the file dialog again, and a
    // file that is not there is named for what it is.
    QVERIFY2(!chooseFile(session, QStringLiteral("Add Project"), QStringLiteral("missing.bzx")).isEmpty(),
             qPrintable(session.error()));
    QVERIFY(session.waitForText(QStringLiteral("missing cannot be added: File does not exist.")).isValid());
    QVERIFY2(!chooseFile(session, QStringLiteral("Add Project"), QStringLiteral("first.bzx")).isEmpty(),
             qPrintable(session.error()));
    const ShownItem mergeList = session.waitForName(QStringLiteral("mergeList"));
    QVERIFY(session.waitFor({{"text", "first"}, {"under", mergeList.handle}}).isValid());
    QVERIFY(!session.isShown({{"text", "cannot be added"}, {"contains", true}}));

    QVERIFY(session.clickText(QStringLiteral("Next")));
    QVERIFY(session.waitForProperty(session.waitForName(QStringLiteral("mergeAuthorField")), QStringLiteral("text"),
                                    QStringLiteral("Ann")));
    const QByteArray structuredBefore = digest(session, QStringLiteral("structured.bzx"));
    const QJsonObject result = chooseFile(session, QStringLiteral("Merge"), QStringLiteral("structured.bzx"));
    QVERIFY2(!result.isEmpty(), qPrintable(session.error()));
    QCOMPARE(result.value("title").toString(), QStringLiteral("Create Merge Result"));
    QVERIFY(session.waitForText(QStringLiteral("Merge failed. Cannot overwrite existing file.")).isValid());
    QCOMPARE(digest(session, QStringLiteral("structured.bzx")), structuredBefore);

    QVERIFY2(!chooseFile(session, QStringLiteral("Merge"), QStringLiteral("merged.bzx")).isEmpty(),
             qPrintable(session.error()));
    QVERIFY2(waitForWindowTitleEnding(session, QStringLiteral("merged.bzx")), "the merged project opens");
    QVERIFY(session.waitForNoDialog());
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QCOMPARE(zelbiTitles(session, QStringLiteral("merged.bzx")), QStringLiteral("Doubt\nTrust"));
    QCOMPARE(zelbiTitles(session, QStringLiteral("master.bzx")), QStringLiteral("Doubt"));
    QCOMPARE(zelbiTitles(session, QStringLiteral("first.bzx")), QStringLiteral("Trust"));
    // What the merged project shows is the merged file.
    QVERIFY(session.waitFor({{"text", "Trust"}, {"className", "CircleLabel"}}).isValid());
}

VELKARO_E2E_MAIN(TestE2eMerge)
#include "tst_e2e_merge.moc"
