/*
 * Tests the PDF-to-text step by running either the real pdftotext or small shell scripts written
 * into a temporary folder that act as the converter. The scripts read the converter's arguments by
 * position: $1 and $2 hold the encoding option, $3 the absolute input path and $4 the output file,
 * so a script hands back its "text" by writing to $4. A second temporary folder stands in for the
 * program's folder and is set as the bundle folder once, before any test. bundle() places a script
 * where the bundled converter is looked up first, and cleanup removes it after each test so later
 * tests fall back to the system converter. Tests that need the real converter are skipped when
 * none is found.
 */
#include "pdfconversions.h"
#include "pdffixtures.h"
#include "pdftextextractor.h"
#include "programexit.h"
#include "testwaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestPdfTextExtractor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this after every test function, so a converter bundled by one test never
    // becomes the default converter of the next.
    void cleanup() { unbundle(); }
    void convertsARealPdf();
    void hangingConverterIsStopped();
    void anEndingProgramStopsTheConverter();
    void failingOrMissingConverterGivesNothing_data();
    void failingOrMissingConverterGivesNothing();
    void argumentsAreAList();
    void hostilePdfsEndAtTheirLimits_data();
    void hostilePdfsEndAtTheirLimits();
    void oneImportConvertsEachPdfOnceWithinItsTime();
    void bundledConverterComesFirst_data();
    void bundledConverterComesFirst();
    void bundleFolderIsTheProgramsUnlessSet();

private:
    // Puts a /bin/sh shebang before the script, writes it under the given name and adds the
    // owner's execute bit so it can be started as a program; a later stub with the same name
    // replaces the earlier one.
    QString stub(const QString &name, const QByteArray &script)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    QString bundled() const { return m_program.filePath(QStringLiteral("3rd_party/pdftotext/pdftotext")); }
    // Installs the script as the converter bundled with the program, which comes first.
    bool bundle(const QByteArray &script)
    {
        // QFile::copy does not overwrite an existing file, so without this removal a second
        // bundle() in one test would leave the earlier script in place.
        QFile::remove(bundled());
        return QDir().mkpath(QFileInfo(bundled()).path()) && QFile::copy(stub(QStringLiteral("bundled"), script), bundled());
    }
    void unbundle() { QDir(m_program.filePath(QStringLiteral("3rd_party"))).removeRecursively(); }

    // Holds the stubs, fixture PDFs and logs; the folder is deleted with the test object.
    QTemporaryDir m_dir;
    // Stands for the program's folder: the folder of the test programs is shared by several,
    // which run side by side.
    QTemporaryDir m_program;
};

void TestPdfTextExtractor::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_program.isValid());
    // bundleFolderIsTheProgramsUnlessSet clears this setting and then sets this same path again,
    // so every other test sees it.
    PDFTextExtractor::setBundleFolder(m_program.path());
}

void TestPdfTextExtractor::convertsARealPdf()
{
    if (PDFTextExtractor::defaultConverterPath().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A name that a converter would take for an option if it were passed as it is.
    const QString path = m_dir.filePath(QStringLiteral("-a b.pdf"));
    {
        // The braces end the painter and writer before conversion, which finishes the page and
        // writes the file the converter then reads.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(24);
        painter.setFont(font);
        painter.drawText(QPointF(500, 1000), QStringLiteral("hello world"));
    }
    // The extractor gets only the relative name, which starts with '-', so it must resolve it
    // against this current folder.
    QDir::setCurrent(m_dir.path());
    PDFTextExtractor extractor(QStringLiteral("-a b.pdf"));
    // The comparison is exact: any newline or page break the converter writes after the text must
    // not reach the result.
    QCOMPARE(extractor.extract(), QStringLiteral("hello world"));
    QCOMPARE(extractor.exitCode(), 0);
}

void TestPdfTextExtractor::hangingConverterIsStopped()
{
    PDFTextExtractor extractor(m_dir.filePath(QStringLiteral("any.pdf")));
    // The text is written before the sleep, so an empty result shows that output from a stopped
    // converter is dropped; exec makes the sleep the converter process itself.
    extractor.setConverterPath(stub(QStringLiteral("hang"), "echo text > \"$4\"\nexec sleep 30\n"));
    // With a 300 ms limit, the 20 s bound below is far under the 30 s sleep, so the test passes
    // only if the converter was stopped instead of waited out.
    extractor.setTimeLimit(300);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(extractor.extract(), QString());
    QVERIFY(timer.elapsed() < 20000);
    QVERIFY(extractor.exitCode() != 0);
}

// The window closed while a PDF is converted: the program does not wait for the converter's
// time limit, and the file is left out as after a cancel.
void TestPdfTextExtractor::anEndingProgramStopsTheConverter()
{
    // The script creates this file once it runs, so the exit is requested only after conversion
    // has really begun.
    const QString started = m_dir.filePath(QStringLiteral("started"));
    PDFTextExtractor extractor(m_dir.filePath(QStringLiteral("any.pdf")));
    extractor.setConverterPath(stub(QStringLiteral("slow"), "touch \"" + started.toUtf8() + "\"\nexec sleep 600\n"));
    // A generous limit leaves the exit request as the only thing that can end the conversion in
    // time.
    extractor.setTimeLimit(TestWaits::generousMs);
    // Resets the exit request on leaving, even when a check fails, so later tests do not see the
    // program as ending.
    const auto reset = qScopeGuard([] { ProgramExit::reset(); });

    bool returned = false;
    QString text = QStringLiteral("not returned");
    // extract() starts from inside the event loop that exec() runs below, as it would in the
    // running program.
    QTimer::singleShot(0, this, [&] {
        text = extractor.extract();
        returned = true;
    });
    QTimer converterStarted;
    connect(&converterStarted, &QTimer::timeout, this, [&] {
        if (!QFileInfo::exists(started))
            return;
        converterStarted.stop();
        ProgramExit::request();
    });
    // Polls every 20 ms for the marker file.
    converterStarted.start(20);
    // The loop ends after the exit request; the checks below then show that extract() had returned
    // without waiting for its time limit.
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(returned);
    QCOMPARE(text, QString());
    QCOMPARE(extractor.outcome(), PDFTextExtractor::Outcome::Canceled);
}

void TestPdfTextExtractor::failingOrMissingConverterGivesNothing_data()
{
    QTest::addColumn<QByteArray>("script");  // of the converter; empty for none
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason");
    using O = PDFTextExtractor::Outcome;
    // Exit code 3 gets its own reason; with any other nonzero code, such as 99 in the next row,
    // the reason names the code. The "partial" text written before exiting is dropped in both
    // rows.
    QTest::newRow("exit code 3") << QByteArray("echo partial > \"$4\"\nexit 3\n") << int(O::Failed) << 3
                                 << "could not be converted: its permissions do not allow its text to be copied";
    QTest::newRow("exit code 99") << QByteArray("echo partial > \"$4\"\nexit 99\n") << int(O::Failed) << 99
                                  << "could not be converted: the PDF converter failed (exit code 99)";
    // The system stops the converter one byte past the output read.
    QTest::newRow("flooding") << QByteArray("head -c 40000000 /dev/zero | tr '\\0' a > \"$4\"\n") << int(O::TooMuchText)
                              << 153 << "holds more than 32 MiB of text";
    // Spaces, a form feed, a newline and a tab only count as no text, just like an empty output.
    QTest::newRow("blanks only") << QByteArray("printf ' \\f\\n\\t' > \"$4\"\n") << int(O::NoText) << 0
                                 << "has no text layer (its pages may be scanned images only)";
    QTest::newRow("no output") << QByteArray("exit 0\n") << int(O::NoText) << 0
                               << "has no text layer (its pages may be scanned images only)";
    // A converter killed by a signal reports exit code -1.
    QTest::newRow("crash") << QByteArray("kill -SEGV $$\n") << int(O::Crashed) << -1
                           << "could not be converted: the PDF converter stopped abnormally";
    // An abort together with std::bad_alloc on the error output is what sets out-of-memory apart
    // from the plain crash of the row above.
    QTest::newRow("out of memory") << QByteArray("echo 'std::bad_alloc' >&2\nkill -ABRT $$\n") << int(O::OutOfMemory) << -1
                                   << "could not be converted within the 512 MiB of memory the converter may use";
    // An empty script means the converter path names a file that does not exist.
    QTest::newRow("missing") << QByteArray() << int(O::NoConverter) << -1
                             << "could not be converted: no PDF converter (pdftotext, from poppler-utils) was found";
}

void TestPdfTextExtractor::failingOrMissingConverterGivesNothing()
{
    QFETCH(QByteArray, script);
    QFETCH(int, outcome);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    PDFTextExtractor extractor(m_dir.filePath(QStringLiteral("any.pdf")));
    extractor.setConverterPath(script.isEmpty() ? m_dir.filePath(QStringLiteral("no-such-converter"))
                                                : stub(QString::fromLatin1(QTest::currentDataTag()), script));
    QCOMPARE(extractor.extract(), QString());
    QCOMPARE(int(extractor.outcome()), outcome);
    if (exitCode != 153)  // the shell's way of telling the stop
        QCOMPARE(extractor.exitCode(), exitCode);
    QCOMPARE(extractor.refusalReason(), reason);

    // Runs for every row: an empty converter path also gives NoConverter.
    PDFTextExtractor none(m_dir.filePath(QStringLiteral("any.pdf")));
    none.setConverterPath(QString());
    QCOMPARE(none.extract(), QString());
    QCOMPARE(none.outcome(), PDFTextExtractor::Outcome::NoConverter);
}

void TestPdfTextExtractor::argumentsAreAList()
{
    // The arguments arrive as a list: the input is absolute, the output a .txt file.
    PDFTextExtractor echoing(QStringLiteral("rel ative.pdf"));
    // Prints the first three arguments joined by '|' into the output file, so the result shows
    // exactly what the converter was given.
    echoing.setConverterPath(stub(QStringLiteral("echo"), "printf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"$4\"\n"));
    // The relative name is made absolute against the current folder.
    QCOMPARE(echoing.extract(),
             QStringLiteral("-enc|UTF-8|") + QDir::current().absoluteFilePath(QStringLiteral("rel ative.pdf")));
    QCOMPARE(echoing.outcome(), PDFTextExtractor::Outcome::Converted);
    QCOMPARE(echoing.refusalReason(), QString());
}

// Files of a few KB that the real converter would spend minutes and gigabytes on end at
// the time or memory limit, quickly; a page without text is told apart from a failure.
void TestPdfTextExtractor::hostilePdfsEndAtTheirLimits_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<qint64>("memoryLimit");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("text");
    using O = PDFTextExtractor::Outcome;
    const qint64 mib = 1024 * 1024;
    // A 1.5 s limit with 512 MiB of memory lets only the time limit stop this one; the next row
    // allows 60 s but only 128 MiB, so memory ends it.
    QTest::newRow("deep forms, stopped in time") << PdfFixtures::nestedForms(40, 2) << 1500 << 512 * mib
                                                 << int(O::TimedOut) << QString();
    QTest::newRow("wide forms, stopped at the memory limit") << PdfFixtures::nestedForms(6, 12) << 60 * 1000 << 128 * mib
                                                             << int(O::OutOfMemory) << QString();
    QTest::newRow("no text layer") << PdfFixtures::withoutText() << 60 * 1000 << 512 * mib << int(O::NoText) << QString();
    QTest::newRow("text") << PdfFixtures::textPage("hello there") << 60 * 1000 << 512 * mib << int(O::Converted)
                          << QStringLiteral("hello there");
    // The expected text is only a prefix: the startsWith check below allows more text after it.
    QTest::newRow("a few forms") << PdfFixtures::nestedForms(3, 2) << 60 * 1000 << 512 * mib << int(O::Converted)
                                 << QStringLiteral("deep");
}

void TestPdfTextExtractor::hostilePdfsEndAtTheirLimits()
{
    QFETCH(QByteArray, pdf);
    QFETCH(int, timeLimitMs);
    QFETCH(qint64, memoryLimit);
    QFETCH(int, outcome);
    QFETCH(QString, text);
    if (PDFTextExtractor::defaultConverterPath().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Keeps the fixtures to a few KB, which is the point of these rows.
    QVERIFY(pdf.size() < 10000);
    const QString path = m_dir.filePath(QStringLiteral("hostile.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    PDFTextExtractor extractor(path);
    extractor.setTimeLimit(timeLimitMs);
    extractor.setMemoryLimit(memoryLimit);
    const QString extracted = extractor.extract();
    QCOMPARE(int(extractor.outcome()), outcome);
    QVERIFY(extracted.startsWith(text));
    // A refusal reason is present exactly when the outcome is not Converted, NoText included.
    QCOMPARE(extractor.refusalReason().isEmpty(), outcome == int(PDFTextExtractor::Outcome::Converted));
}

// One import converts a PDF named twice once, and all its PDFs within one span of time: the
// PDF that would run past it is stopped when the span ends, and those after it are refused
// without running the converter.
void TestPdfTextExtractor::oneImportConvertsEachPdfOnceWithinItsTime()
{
    // Each start of the converter adds its input path ($3) as a line here, so the runs can be
    // counted afterwards.
    const QString runs = m_dir.filePath(QStringLiteral("runs"));
    // An input path containing "hang" makes the converter sleep for 30 s; any other path converts
    // at once.
    QVERIFY(bundle("echo \"$3\" >> '" + runs.toUtf8() + "'\ncase \"$3\" in *hang*) exec sleep 30;; esac\n"
                   "echo converted > \"$4\"\n"));
    // The total time is taken when PdfConversions is constructed, so it is set to 3 s just for
    // this object and restored right after for any later one.
    PdfConversions::setDefaultTotalTime(3000);
    PdfConversions conversions;
    PdfConversions::setDefaultTotalTime(PdfConversions::defaultTotalTimeMs);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(conversions.convert(QStringLiteral("a"), m_dir.filePath(QStringLiteral("a.pdf"))).text,
             QStringLiteral("converted"));
    QVERIFY(conversions.contains(QStringLiteral("a")));
    // The second request for "a" has no path and is answered from the earlier result without
    // starting the converter.
    QCOMPARE(conversions.convert(QStringLiteral("a"), QString()).text, QStringLiteral("converted"));
    // The hanging PDF gets only what remains of the 3 s and is stopped when the span ends.
    const PdfConversions::Result hanging = conversions.convert(QStringLiteral("h"), m_dir.filePath(QStringLiteral("hang.pdf")));
    QCOMPARE(hanging.text, QString());
    QVERIFY2(hanging.refusal.startsWith(QStringLiteral("could not be converted within the "))
                     && hanging.refusal.endsWith(QStringLiteral(" seconds left of the 3 seconds that the PDF files of "
                                                                "one import may take")),
             qPrintable(hanging.refusal));
    QVERIFY(conversions.timeUsedUp());
    // Once the span is used up, "b" is refused without starting the converter.
    const PdfConversions::Result late = conversions.convert(QStringLiteral("b"), m_dir.filePath(QStringLiteral("b.pdf")));
    QCOMPARE(late.refusal,
             QStringLiteral("was not converted: the 3 seconds that the PDF files of one import may take were used up"));
    // Bounded by the span, not by the 30 seconds the converter would sleep.
    QVERIFY2(timer.elapsed() < 25000, qPrintable(QString::number(timer.elapsed())));
    unbundle();
    QFile log(runs);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Two runs, one for "a" and one for the hanging PDF: the repeated "a" and the late "b" never
    // reached the converter.
    QCOMPARE(log.readAll().count('\n'), 2);
}

void TestPdfTextExtractor::bundledConverterComesFirst_data()
{
    QTest::addColumn<QString>("kind");  // of what stands at the bundled converter's place
    QTest::addColumn<bool>("taken");
    QTest::newRow("program") << QStringLiteral("program") << true;
    // A file that is not executable, a folder or nothing at the bundled place is passed over.
    QTest::newRow("file that may not be run") << QStringLiteral("file") << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("nothing") << QString() << false;
}

void TestPdfTextExtractor::bundledConverterComesFirst()
{
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    const QByteArray script("echo bundled > \"$4\"\n");
    if (kind == QLatin1String("program")) {
        QVERIFY(bundle(script));
    } else if (kind == QLatin1String("file")) {
        QVERIFY(bundle(script));
        // Removes the execute bit and leaves only the owner's read and write rights.
        QVERIFY(QFile::setPermissions(bundled(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(bundled()));
    }
    // When the bundled converter is not taken, the default is whatever pdftotext the search path
    // gives, which may be empty.
    QCOMPARE(PDFTextExtractor::defaultConverterPath(),
             taken ? bundled() : QStandardPaths::findExecutable(QStringLiteral("pdftotext")));
    if (taken) {
        PDFTextExtractor extractor(m_dir.filePath(QStringLiteral("any.pdf")));
        // No converter path is set, so the extractor uses the default converter, which here is the
        // bundled script.
        QCOMPARE(extractor.extract(), QStringLiteral("bundled"));
    }
}

// The shipped program looks beside itself, as it always did.
void TestPdfTextExtractor::bundleFolderIsTheProgramsUnlessSet()
{
    // Puts the test bundle folder back even if a comparison fails, since the other tests depend on
    // it.
    const auto restore = qScopeGuard([this] { PDFTextExtractor::setBundleFolder(m_program.path()); });
    QCOMPARE(PDFTextExtractor::bundleFolder(), m_program.path());
    // An empty folder resets the setting, and the folder falls back to the one the application
    // runs from.
    PDFTextExtractor::setBundleFolder(QString());
    QCOMPARE(PDFTextExtractor::bundleFolder(), QCoreApplication::applicationDirPath());
}

// Provides the application object whose event loop anEndingProgramStopsTheConverter runs with
// exec().
QTEST_MAIN(TestPdfTextExtractor)
#include "tst_pdftextextractor.moc"
