#include "pdftextextractor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

class TestPdfTextExtractor : public QObject
{
    Q_OBJECT

private slots:
    void convertsARealPdf();
    void hangingConverterIsStopped();
    void failingOrMissingConverterGivesNothing();
    void bundledConverterComesFirst();

private:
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

    QTemporaryDir m_dir;
};

void TestPdfTextExtractor::convertsARealPdf()
{
    if (PDFTextExtractor::defaultConverterPath().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A name that a converter would take for an option if it were passed as it is.
    const QString path = m_dir.filePath(QStringLiteral("-a b.pdf"));
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(24);
        painter.setFont(font);
        painter.drawText(QPointF(500, 1000), QStringLiteral("hello world"));
    }
    QDir::setCurrent(m_dir.path());
    PDFTextExtractor extractor(QStringLiteral("-a b.pdf"));
    QCOMPARE(extractor.extract(), QStringLiteral("hello world"));
    QCOMPARE(extractor.exitCode(), 0);
}

void TestPdfTextExtractor::hangingConverterIsStopped()
{
    PDFTextExtractor extractor(m_dir.filePath(QStringLiteral("any.pdf")));
    extractor.setConverterPath(stub(QStringLiteral("hang"), "echo text > \"$4\"\nexec sleep 30\n"));
    extractor.setTimeLimit(300);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(extractor.extract(), QString());
    QVERIFY(timer.elapsed() < 20000);
    QVERIFY(extractor.exitCode() != 0);
}

void TestPdfTextExtractor::failingOrMissingConverterGivesNothing()
{
    PDFTextExtractor failing(m_dir.filePath(QStringLiteral("any.pdf")));
    failing.setConverterPath(stub(QStringLiteral("fail"), "echo partial > \"$4\"\nexit 3\n"));
    QCOMPARE(failing.extract(), QString());
    QCOMPARE(failing.exitCode(), 3);

    PDFTextExtractor flooding(m_dir.filePath(QStringLiteral("any.pdf")));
    flooding.setConverterPath(stub(QStringLiteral("flood"), "echo start > \"$4\"\ntruncate -s 40M \"$4\"\n"));
    QCOMPARE(flooding.extract(), QString());
    QCOMPARE(flooding.exitCode(), 0);

    PDFTextExtractor missing(m_dir.filePath(QStringLiteral("any.pdf")));
    missing.setConverterPath(m_dir.filePath(QStringLiteral("no-such-converter")));
    QCOMPARE(missing.extract(), QString());

    // The arguments arrive as a list: the input is absolute, the output a .txt file.
    PDFTextExtractor echoing(QStringLiteral("rel ative.pdf"));
    echoing.setConverterPath(stub(QStringLiteral("echo"), "printf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"$4\"\n"));
    QCOMPARE(echoing.extract(),
             QStringLiteral("-enc|UTF-8|") + QDir::current().absoluteFilePath(QStringLiteral("rel ative.pdf")));
}

void TestPdfTextExtractor::bundledConverterComesFirst()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/3rd_party/pdftotext");
    QVERIFY(QDir().mkpath(folder));
    const QString bundled = folder + QStringLiteral("/pdftotext");
    QVERIFY(QFile::copy(stub(QStringLiteral("bundled"), "exit 0\n"), bundled));
    QCOMPARE(PDFTextExtractor::defaultConverterPath(), bundled);
    QVERIFY(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/3rd_party")).removeRecursively());
    QVERIFY(PDFTextExtractor::defaultConverterPath() != bundled);
}

QTEST_MAIN(TestPdfTextExtractor)
#include "tst_pdftextextractor.moc"
