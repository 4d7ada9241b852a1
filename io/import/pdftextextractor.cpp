#include "pdftextextractor.h"

#include "fileimportlog.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtDebug>

using VelkaroImport::lcFileImport;

namespace {
QAtomicInt defaultLimitMs = PDFTextExtractor::defaultTimeLimitMs;
} // namespace

void PDFTextExtractor::setDefaultTimeLimit(int milliseconds)
{
    defaultLimitMs.storeRelaxed(milliseconds);
}

PDFTextExtractor::PDFTextExtractor(const QString &pdfPath, QObject *parent)
    : QObject(parent)
    , m_converterPath(defaultConverterPath())
    , m_pdfPath(QFileInfo(pdfPath).absoluteFilePath())
    , m_timeLimitMs(defaultLimitMs.loadRelaxed())
{
    qDebug() << "pdftotext:" << m_converterPath;
    m_outputPath = m_tempDir.filePath(QStringLiteral("%1.txt").arg(QDateTime::currentMSecsSinceEpoch()));
    connect(this, &PDFTextExtractor::extracted, this, &PDFTextExtractor::onExtracted, Qt::QueuedConnection);
}

QString PDFTextExtractor::defaultConverterPath()
{
    const QString bundled = QCoreApplication::applicationDirPath() + QDir::separator()
            + QStringLiteral("3rd_party/pdftotext/pdftotext");
    const QFileInfo info(bundled);
    if (info.isFile() && info.isExecutable())
        return bundled;
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

QString PDFTextExtractor::extract()
{
    m_text.clear();
    if (!m_tempDir.isValid() || m_converterPath.isEmpty()) {
        qDebug() << "pdftotext not available or no temporary folder";
        m_exitCode = -1;
        return QString();
    }
    const QString converter = m_converterPath;
    const QString pdfPath = m_pdfPath;
    const QString outputPath = m_outputPath;
    const int timeLimit = m_timeLimitMs;
    QThreadPool::globalInstance()->start(
            [this, converter, pdfPath, outputPath, timeLimit] { convert(this, converter, pdfPath, outputPath, timeLimit); });
    m_loop.exec();
    return m_text;
}

void PDFTextExtractor::convert(PDFTextExtractor *extractor, const QString &converter, const QString &pdfPath,
                               const QString &outputPath, int timeLimitMs)
{
    QProcess process;
    // An argument list: no shell sees the path, and an absolute path never reads as an option.
    process.start(converter, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, outputPath});
    int exitCode = -1;
    if (!process.waitForStarted()) {
        qDebug() << "pdftotext could not be started:" << process.errorString();
    } else if (!process.waitForFinished(timeLimitMs)) {
        qDebug() << "pdftotext ran longer than" << timeLimitMs << "ms and was stopped";
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        exitCode = process.exitCode();
    }
    qDebug() << "pdftotext exit code:" << exitCode;

    QString text;
    QFile output(outputPath);
    if (exitCode == 0 && output.size() > maximumOutputSize) {
        qCDebug(lcFileImport) << "Converted text too large:" << output.size() << "bytes";
    } else if (exitCode == 0 && output.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "opened";
        text = QString::fromUtf8(output.readAll());
    }
    emit extractor->extracted(exitCode, text.trimmed());
}

void PDFTextExtractor::onExtracted(int exitCode, const QString &extractedText)
{
    m_exitCode = exitCode;
    m_text = extractedText;
    m_loop.quit();
}
