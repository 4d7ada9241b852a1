#include "e2emain.h"
#include "e2esession.h"
#include "pdffixtures.h"
#include "testwaits.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

// Documents imported as a user imports them, through the source menu and the file dialog.
class TestE2eImport : public QObject
{
    Q_OBJECT

private slots:
    void formattedDocumentKeepsItsMarkupInAFreeFlowProject_data();
    void formattedDocumentKeepsItsMarkupInAFreeFlowProject();
    void pdfWithoutTextIsNamedAndTheRestImported();
};

void TestE2eImport::formattedDocumentKeepsItsMarkupInAFreeFlowProject_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("boldWord");

    QTest::newRow("rtf") << "interview.rtf" << QByteArray("{\\rtf1 She said it {\\b very} clearly.}")
                         << "<body style=\"white-space: pre-wrap;\">\nShe said it <b>very</b> clearly.\n</body>"
                         << "She said it very clearly." << "very";
    // The "<b>" of the text is text, and the bold beside it stays bold.
    QTest::newRow("rtf with a tag named beside bold")
            << "interview.rtf" << QByteArray("{\\rtf1 Use <b> for {\\b bold} clearly.}")
            << "<body style=\"white-space: pre-wrap;\">\nUse <<u></u>b> for <b>bold</b> clearly.\n</body>"
            << "Use <b> for bold clearly." << "bold";
}

void TestE2eImport::formattedDocumentKeepsItsMarkupInAFreeFlowProject()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, boldWord);

    E2eSession session(QStringLiteral("import"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("import.bzx"));
    const QString path = session.documents() + '/' + fileName;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QVERIFY(session.clickText(QStringLiteral("Click to Add Source >")));
    QVERIFY2(session.clickText(QStringLiteral("Import Source: Select File(s)")), qPrintable(session.error()));
    const QJsonObject dialog = session.waitForDialog(QStringLiteral("openFiles"), QStringLiteral("Import Multiple Sources"));
    QVERIFY2(!dialog.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(dialog, {{"urls", QJsonArray{path}}}));
    const QJsonObject done = session.waitForDialog(QStringLiteral("message"), QStringLiteral("1 Source(s) have successfully"));
    QVERIFY2(!done.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(done, {{"button", "Ok"}}));

    const QString project = session.documents() + QStringLiteral("/import.bzx");
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project, QStringLiteral("SELECT title FROM tbl_source")),
                              QStringLiteral("interview"), TestWaits::generousMs);
    QCOMPARE(E2eSession::sql(project, QStringLiteral("SELECT answer FROM tbl_question_answer")), stored);

    // The view shows the words with the bold word bold, and not a character of markup: as
    // many "<" as the text has.
    const ShownItem view = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "clearly"}, {"contains", true}});
    QVERIFY2(view.isValid(), qPrintable(session.error()));
    QVERIFY(session.waitForProperty(view, QStringLiteral("length"), shown.length()));
    const QString html = session.property(view, QStringLiteral("text")).toString();
    QVERIFY2(html.count(QStringLiteral("&lt;")) == shown.count(QLatin1Char('<')), qPrintable(html));
    QVERIFY2(html.contains(QRegularExpression(QStringLiteral("font-weight:[67]00;\">%1</span>").arg(boldWord))),
             qPrintable(html));
}

// A PDF of scanned pages among good files: the good ones arrive, the message names the PDF
// and why, and the program goes on.
void TestE2eImport::pdfWithoutTextIsNamedAndTheRestImported()
{
    E2eSession session(QStringLiteral("importpdf"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("import.bzx"));
    QJsonArray paths;
    for (const auto &document : {qMakePair(QStringLiteral("scan.pdf"), PdfFixtures::withoutText()),
                                 qMakePair(QStringLiteral("page.pdf"), PdfFixtures::textPage("page words")),
                                 qMakePair(QStringLiteral("note.txt"), QByteArray("note words"))}) {
        QFile file(session.documents() + '/' + document.first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document.second);
        paths.append(file.fileName());
    }

    QVERIFY(session.clickText(QStringLiteral("Click to Add Source >")));
    QVERIFY2(session.clickText(QStringLiteral("Import Source: Select File(s)")), qPrintable(session.error()));
    const QJsonObject dialog = session.waitForDialog(QStringLiteral("openFiles"), QStringLiteral("Import Multiple Sources"));
    QVERIFY2(!dialog.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(dialog, {{"urls", paths}}));
    const QJsonObject done = session.waitForDialog(QStringLiteral("message"), QStringLiteral("Source(s) have successfully"));
    QVERIFY2(!done.isEmpty(), qPrintable(session.error()));
    QCOMPARE(done.value("text").toString(),
             QStringLiteral("2 Source(s) have successfully been imported.\n\nNot imported:\n"
                            "scan.pdf has no text layer (its pages may be scanned images only)."));
    QVERIFY(session.answer(done, {{"button", "Ok"}}));

    const QString project = session.documents() + QStringLiteral("/import.bzx");
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project, QStringLiteral("SELECT title FROM tbl_source ORDER BY sourceId")),
                              QStringLiteral("page\nnote"), TestWaits::generousMs);
    // Still running, the two sources listed.
    QVERIFY2(session.waitForNoDialog(), qPrintable(session.error()));
    QVERIFY2(session.waitFor({{"text", "page"}}).isValid(), qPrintable(session.error()));
    QVERIFY2(session.waitFor({{"text", "note"}}).isValid(), qPrintable(session.error()));
}

VELKARO_E2E_MAIN(TestE2eImport)
#include "tst_e2e_import.moc"
