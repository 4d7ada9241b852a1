#include "e2emain.h"
#include "e2esession.h"

#include <private/qzipwriter_p.h>

#include <QFile>
#include <QJsonArray>
#include <QTest>

// A REFI-QDA archive imported from the welcome panel, as a user does: what of the archive
// the project leaves out is told in a message.
class TestE2eExchange : public QObject
{
    Q_OBJECT

private slots:
    void archiveReportIsShown();
};

void TestE2eExchange::archiveReportIsShown()
{
    E2eSession session(QStringLiteral("qdpximport"));
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    // As another program writes it: a folder "Sources", and one text it lacks.
    const QString archive = session.documents() + QStringLiteral("/other.qdpx");
    {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QZipWriter zip(&file);
        zip.addFile(QStringLiteral("project.qde"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">"
                    "<CodeBook><Codes><Code guid=\"3f5b7d9e-1a2c-4e6b-8d0f-2a4c6e8a0b1d\" name=\"Trust\" isCodable=\"true\"/>"
                    "</Codes></CodeBook><Sources>"
                    "<TextSource guid=\"2e4c6a80-0b1d-4f3e-8a5c-7b9d1e3f5a7c\" name=\"kept\" plainTextPath=\"internal://kept.txt\">"
                    "<PlainTextSelection guid=\"5a7c9e1b-3d5f-4b7a-9c1e-3f5a7b9d1c3e\" startPosition=\"2\" endPosition=\"7\">"
                    "<Coding guid=\"1c7a2f00-5b44-4a0e-8f7d-3e2a1b0c9d8e\"><CodeRef targetGUID=\"3f5b7d9e-1a2c-4e6b-8d0f-2a4c6e8a0b1d\"/>"
                    "</Coding></PlainTextSelection></TextSource>"
                    "<TextSource guid=\"8b0f5c2e-1d3a-4c5b-9e6f-0a1b2c3d4e5f\" name=\"lost\" plainTextPath=\"internal://lost.txt\"/>"
                    "</Sources></Project>");
        zip.addFile(QStringLiteral("Sources/kept.txt"), QString::fromUtf8("😀 trust words").toUtf8());
        zip.close();
        QCOMPARE(zip.status(), QZipWriter::NoError);
    }
    QVERIFY(session.typeInto(session.waitForName(QStringLiteral("authorField")), QStringLiteral("Ann")));
    QVERIFY(session.click(session.waitForName(QStringLiteral("openOtherButton"))));
    const QJsonObject chooser = session.waitForDialog(QStringLiteral("file"));
    QVERIFY2(!chooser.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(chooser, {{"urls", QJsonArray{archive}}}));
    QVERIFY(session.click(session.waitForName(QStringLiteral("qdpxSaveAsButton"))));
    const QJsonObject target = session.waitForDialog(QStringLiteral("file"), QStringLiteral("Create New Project"));
    QVERIFY2(!target.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(target, {{"urls", QJsonArray{session.documents() + QStringLiteral("/imported.bzx")}}}));

    const QJsonObject message = session.waitForDialog(QStringLiteral("message"), QStringLiteral("QDPX Import"));
    QVERIFY2(!message.isEmpty(), qPrintable(session.error()));
    QCOMPARE(message.value("text").toString(),
             QStringLiteral("The archive was imported without these parts:\n- source \"lost\" and its codings: its text "
                            "\"internal://lost.txt\" is not in the archive"));
    const QString project = session.documents() + QStringLiteral("/imported.bzx");
    QCOMPARE(E2eSession::sql(project, QStringLiteral("SELECT title FROM tbl_source")), QStringLiteral("kept"));
    // The coding covers the code points it was made on, past the emoji's two UTF-16 units.
    QCOMPARE(E2eSession::sql(project, QStringLiteral("SELECT start, length FROM tbl_highlight")), QStringLiteral("3|5"));
}

VELKARO_E2E_MAIN(TestE2eExchange)
#include "tst_e2e_exchange.moc"
