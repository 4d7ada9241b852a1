#include "bzxfile.h"
#include "reportfixture.h"
#include "reportviewer.h"
#include "testwaits.h"
#include "webpagetools.h"
#include "workfiles.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <private/qzipreader_p.h>

#include <memory>

// The report viewer around real pages: its buttons, the PDF and print output, the Word
// and PNG downloads and the saved HTML folder, with the desktop answered by the test.
class TestReportViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonsOfEachMode();
    void pdfNameGetsExtension_data();
    void pdfNameGetsExtension();
    void printsOnPrinter();
    void saveHtmlCopiesFolder();
    void wordDocumentArrivesAsDownload();
    void cancelledDownloadWritesNothing();
    void wordCloudSavesPng();
    void exportFailuresAreReported();
    void modalRunClosesAndRemovesFolder();

private:
    // A viewer on a freshly written report (or word cloud) of the open project, loaded.
    std::unique_ptr<ReportViewer> openViewer(int mode);
    QTemporaryDir m_temp;
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    QString m_folder;
};

void TestReportViewer::initTestCase()
{
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
}

void TestReportViewer::init()
{
    m_out = std::make_unique<QTemporaryDir>();
    m_desktop = std::make_unique<ScriptedDesktop>();
}

void TestReportViewer::cleanup()
{
    m_desktop.reset();
    m_out.reset();
}

std::unique_ptr<ReportViewer> TestReportViewer::openViewer(int mode)
{
    RecordingFolders folders(BZXFile::instance());
    const bool report = mode == ReportFolders::ReportMode;
    m_folder = report ? folders.createReportFolder() : folders.createWordCloudFolder();
    if (!(report ? folders.writeReportData(m_folder, {}, false, false) : folders.writeWordCloudData(m_folder)))
        return nullptr;
    const QString page = m_folder + (report ? "/report.html" : "/wordcloud.html");
    auto viewer = std::make_unique<ReportViewer>(page, m_folder, mode);
    QSignalSpy loaded(viewer->page(), &QWebEnginePage::loadFinished);
    if (!loaded.wait(TestWaits::generousMs))
        return nullptr;
    return viewer;
}

void TestReportViewer::buttonsOfEachMode()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    for (int mode : {int(ReportFolders::WordCloudMode), int(ReportFolders::ReportMode)}) {
        std::unique_ptr<ReportViewer> viewer = openViewer(mode);
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Velkaro Report"));
        QStringList shown;
        for (QPushButton *button : viewer->findChildren<QPushButton *>()) {
            if (button->isVisibleTo(viewer.get()))
                shown.append(button->text());
        }
        shown.sort();
        if (mode == ReportFolders::WordCloudMode)
            QCOMPARE(shown, (QStringList{"&Open in Web Browser", "Save HTML", "Save PNG", "Toggle Fullscreen"}));
        else
            QCOMPARE(shown, (QStringList{"&Open in Web Browser", "&Print", "&Save PDF", "&Save Word", "Save HTML",
                                         "Toggle Fullscreen"}));
        viewer->on_openInBrowser_clicked();
        QCOMPARE(m_desktop->opened.last(), viewer->page()->url());
        viewer.reset();
        // Closing the viewer removes its folder.
        QVERIFY(!QFileInfo::exists(m_folder));
    }
}

void TestReportViewer::pdfNameGetsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "r" << "r.pdf";
    QTest::newRow("upper-case extension") << "R.PDF" << "R.PDF";
}

void TestReportViewer::pdfNameGetsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    ReportProject project;
    QVERIFY(project.isReady());
    std::unique_ptr<ReportViewer> viewer = openViewer(ReportFolders::ReportMode);
    QVERIFY(viewer);
    m_desktop->saveAnswers << m_out->filePath(typed);
    QSignalSpy saved(viewer.get(), &ReportViewer::pdfSaved);
    viewer->on_savePDF_clicked();
    QVERIFY(saved.wait(TestWaits::generousMs));
    QCOMPARE(saved.first().at(0).toString(), m_out->filePath(written));
    QVERIFY(saved.first().at(1).toBool());
    QCOMPARE(m_desktop->captions, (QStringList{"Save Report as PDF"}));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), (QStringList{written}));
    QCOMPARE(m_desktop->opened, (QList<QUrl>{QUrl::fromLocalFile(m_out->filePath(written))}));

    QProcess info;
    info.start("pdfinfo", {m_out->filePath(written)});
    QVERIFY(info.waitForFinished(TestWaits::generousMs));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(QRegularExpression("Page size:\\s+59\\d\\.\\d+ x 84\\d\\.\\d+ pts \\(A4\\)").match(text).hasMatch(), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression("Pages:\\s+[1-9]")));
}

void TestReportViewer::printsOnPrinter()
{
    ReportProject project;
    QVERIFY(project.isReady());
    std::unique_ptr<ReportViewer> viewer = openViewer(ReportFolders::ReportMode);
    QVERIFY(viewer);
    // The resolution the print button's printer has: at high resolution every page is drawn
    // as a picture of about ten thousand pixels square, which alone took longer than the
    // wait on a busy machine.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_out->filePath("printed.pdf"));
    QSignalSpy finished(viewer.get(), &ReportViewer::printFinished);
    viewer->printOn(&printer);
    QVERIFY(finished.wait(TestWaits::generousMs));
    QVERIFY(finished.first().first().toBool());
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    QCOMPARE(margins.left(), 10.0);
    QCOMPARE(margins.top(), 15.0);
    QFile pdf(printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

void TestReportViewer::saveHtmlCopiesFolder()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    std::unique_ptr<ReportViewer> viewer = openViewer(ReportFolders::ReportMode);
    QVERIFY(viewer);
    const QString target = m_out->path();
    QFile old(target + "/report.html");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner));
    QFile keep(target + "/keep.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();

    m_desktop->folderAnswers << target;
    viewer->on_saveHTML_clicked();
    QCOMPARE(m_desktop->messages, QStringList());
    QCOMPARE(m_desktop->opened, (QList<QUrl>{QUrl::fromLocalFile(target)}));
    QVERIFY(QFileInfo::exists(target + "/keep.txt"));
    QVERIFY(QFileInfo::exists(target + "/data/js/data.js"));
    QFile copied(target + "/report.html");
    QFile original(m_folder + "/report.html");
    QVERIFY(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), original.readAll());

    // Into the report folder itself, or below it: refused, nothing copied.
    for (const QString &inside : {m_folder, m_folder + "/data"}) {
        m_desktop->messages.clear();
        m_desktop->folderAnswers << inside;
        viewer->on_saveHTML_clicked();
        QCOMPARE(m_desktop->messages,
                 (QStringList{"It was not possible to save the HTML report in the selected folder."}));
    }
    QVERIFY(!QFileInfo::exists(m_folder + "/data/data"));
    QVERIFY(!QFileInfo::exists(m_folder + "/data/report.html"));
}

void TestReportViewer::wordDocumentArrivesAsDownload()
{
    ReportProject project;
    QVERIFY(project.isReady());
    std::unique_ptr<ReportViewer> viewer = openViewer(ReportFolders::ReportMode);
    QVERIFY(viewer);
    m_desktop->saveAnswers << m_out->filePath("velkaro_report.docx");
    QSignalSpy finished(viewer.get(), &ReportViewer::downloadFinished);
    viewer->on_saveDOCX_clicked();
    QVERIFY(finished.wait(TestWaits::generousMs));
    QCOMPARE(finished.first().at(0).toString(), m_out->filePath("velkaro_report.docx"));
    QVERIFY(finished.first().at(1).toBool());
    QCOMPARE(m_desktop->captions, (QStringList{"Save Report as docx"}));
    QCOMPARE(m_desktop->messages, QStringList());

    QZipReader docx(m_out->filePath("velkaro_report.docx"));
    QCOMPARE(docx.status(), QZipReader::NoError);
    const QString document = QString::fromUtf8(docx.fileData("word/document.xml"));
    QVERIFY(QRegularExpression("<w:pStyle w:val=\"heading1\"/>.*?<w:t[^>]*>Velkaro Report</w:t>").match(document).hasMatch());
    QVERIFY(document.contains("Text Sorted by Theme"));
    QVERIFY(document.contains("&lt;img src=x onerror=alert(1)&gt;a&lt;b c "));
    QVERIFY(docx.fileData("word/styles.xml").contains("Heading 1"));
}

void TestReportViewer::cancelledDownloadWritesNothing()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    std::unique_ptr<ReportViewer> viewer = openViewer(ReportFolders::ReportMode);
    QVERIFY(viewer);
    QSignalSpy finished(viewer.get(), &ReportViewer::downloadFinished);
    viewer->on_saveDOCX_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->captions, (QStringList{"Save Report as docx"}),
                              TestWaits::generousMs);
    QTest::qWait(500);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(m_desktop->messages, QStringList());
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestReportViewer::wordCloudSavesPng()
{
    ReportProject project;
    QVERIFY(project.isReady());
    std::unique_ptr<ReportViewer> viewer = openViewer(ReportFolders::WordCloudMode);
    QVERIFY(viewer);
    QTest::qWait(300);
    m_desktop->saveAnswers << m_out->filePath("cloud");
    QSignalSpy finished(viewer.get(), &ReportViewer::downloadFinished);
    viewer->on_savePDF_clicked();
    QVERIFY(finished.wait(TestWaits::generousMs));
    QCOMPARE(m_desktop->captions, (QStringList{"Save WordCloud as PNG"}));
    // Saved as typed, without an extension added.
    QCOMPARE(finished.first().at(0).toString(), m_out->filePath("cloud"));
    const QImage image(m_out->filePath("cloud"), "PNG");
    QCOMPARE(image.size(), QSize(800, 600));
}

void TestReportViewer::exportFailuresAreReported()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    std::unique_ptr<ReportViewer> viewer = openViewer(ReportFolders::ReportMode);
    QVERIFY(viewer);
    // A regular file where a folder should be: nothing can be written below it.
    QFile blocker(m_out->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    m_desktop->saveAnswers << blocker.fileName() + "/report";
    QSignalSpy saved(viewer.get(), &ReportViewer::pdfSaved);
    viewer->on_savePDF_clicked();
    QVERIFY(saved.wait(TestWaits::generousMs));
    QVERIFY(!saved.first().at(1).toBool());
    QCOMPARE(m_desktop->messages, (QStringList{"Failed to save the output PDF. Make sure you have sufficient "
                                               "permissions to write in the directory."}));

    m_desktop->messages.clear();
    m_desktop->saveAnswers << blocker.fileName() + "/velkaro_report.docx";
    QSignalSpy finished(viewer.get(), &ReportViewer::downloadFinished);
    viewer->on_saveDOCX_clicked();
    QVERIFY(finished.wait(TestWaits::generousMs));
    QVERIFY(!finished.first().at(1).toBool());
    QCOMPARE(m_desktop->messages, (QStringList{"Failed to save file."}));
    QCOMPARE(m_desktop->opened, QList<QUrl>());
}

void TestReportViewer::modalRunClosesAndRemovesFolder()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    qputenv("VELKARO_REPORT_VIEWER_AUTOCLOSE", "1");
    ReportFolders folders(BZXFile::instance());
    const QString report = folders.createReportFolder();
    // Listed while it stands: a crash leaves no deciphered text behind for good.
    QCOMPARE(WorkFiles::listed().count(report), 1);
    QVERIFY(folders.writeReportData(report, {}, true, true));
    QVERIFY(!QFileInfo::exists(report));
    QCOMPARE(WorkFiles::listed().count(report), 0);
    const QString cloud = folders.createWordCloudFolder();
    QCOMPARE(WorkFiles::listed().count(cloud), 1);
    QVERIFY(folders.writeWordCloudData(QUrl::fromLocalFile(cloud).toString()));
    QVERIFY(!QFileInfo::exists(cloud));
    QCOMPARE(WorkFiles::listed().count(cloud), 0);
    qunsetenv("VELKARO_REPORT_VIEWER_AUTOCLOSE");
}

VELKARO_WEBENGINE_TEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
