#include "pdftextextractor.h"

#include "boundedprocess.h"
#include "fileimportlog.h"
#include "nestedwait.h"
#include "programexit.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtDebug>

using VelkaroImport::lcFileImport;

namespace {
QAtomicInt defaultLimitMs = PDFTextExtractor::defaultTimeLimitMs;
QAtomicInteger<qint64> defaultMemory = PDFTextExtractor::defaultMemoryLimit;
// Guarded as the default limits are: an extractor may be made on any thread.
QMutex bundleMutex;
QString bundleFolderSet;

// The end of what the converter said on its error channel: where it says why it stopped.
QByteArray errorTail(const QString &path)
{
    constexpr qint64 tail = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    if (file.size() > tail)
        file.seek(file.size() - tail);
    return file.read(tail);
}

// Whether the process ended within the time, looking for a stop request meanwhile.
bool waitForFinished(QProcess &process, int timeLimitMs, const QAtomicInt &stop)
{
    QDeadlineTimer deadline(timeLimitMs);
    while (!stop.loadRelaxed()) {
        if (process.waitForFinished(int(qBound<qint64>(1, deadline.remainingTime(), 100))))
            return true;
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return process.state() == QProcess::NotRunning;
    }
    return false;
}

bool saysOutOfMemory(const QByteArray &errors)
{
    const QByteArray lower = errors.toLower();
    return lower.contains("bad_alloc") || lower.contains("out of memory") || lower.contains("cannot allocate");
}
} // namespace

void PDFTextExtractor::setDefaultTimeLimit(int milliseconds)
{
    defaultLimitMs.storeRelaxed(milliseconds);
}

void PDFTextExtractor::setDefaultMemoryLimit(qint64 bytes)
{
    defaultMemory.storeRelaxed(bytes);
}

PDFTextExtractor::PDFTextExtractor(const QString &pdfPath, QObject *parent)
    : QObject(parent)
    , m_converterPath(defaultConverterPath())
    , m_pdfPath(QFileInfo(pdfPath).absoluteFilePath())
    , m_timeLimitMs(defaultLimitMs.loadRelaxed())
    , m_memoryLimit(defaultMemory.loadRelaxed())
{
    qDebug() << "pdftotext:" << m_converterPath;
    m_outputPath = m_tempDir.filePath(QStringLiteral("%1.txt").arg(QDateTime::currentMSecsSinceEpoch()));
    connect(this, &PDFTextExtractor::extracted, this, &PDFTextExtractor::onExtracted, Qt::QueuedConnection);
}

void PDFTextExtractor::setBundleFolder(const QString &folder)
{
    QMutexLocker locker(&bundleMutex);
    bundleFolderSet = folder;
}

QString PDFTextExtractor::bundleFolder()
{
    QMutexLocker locker(&bundleMutex);
    return bundleFolderSet.isEmpty() ? QCoreApplication::applicationDirPath() : bundleFolderSet;
}

QString PDFTextExtractor::defaultConverterPath()
{
    const QString bundled = bundleFolder() + QDir::separator() + QStringLiteral("3rd_party/pdftotext/pdftotext");
    const QFileInfo info(bundled);
    if (info.isFile() && info.isExecutable())
        return bundled;
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

QString PDFTextExtractor::extract()
{
    m_text.clear();
    if (m_converterPath.isEmpty() || !m_tempDir.isValid()) {
        qCWarning(lcFileImport) << "pdftotext not available or no temporary folder for" << m_pdfPath;
        m_exitCode = -1;
        m_outcome = m_converterPath.isEmpty() ? Outcome::NoConverter : Outcome::NotStarted;
        return QString();
    }
    const Job job {m_converterPath, m_pdfPath, m_outputPath, m_tempDir.filePath(QStringLiteral("errors.txt")),
                   m_timeLimitMs, m_memoryLimit};
    const auto stop = std::make_shared<QAtomicInt>(0);
    QThreadPool::globalInstance()->start([this, job, stop] { convert(this, job, stop); });
    // The nested loop delivers the user's input, a cancel among it. A program that is
    // ending does not wait for the converter's time limit: the file is left out.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this, stop] {
        if (ProgramExit::isRequested() || (m_canceled && m_canceled()))
            stop->storeRelaxed(1);
    });
    watch.start(100);
    // The worker refers to this object until its result has been delivered.
    m_finished = false;
    while (!m_finished)
        NestedWait::run(m_loop);
    return m_text;
}

void PDFTextExtractor::convert(PDFTextExtractor *extractor, const Job &job, const std::shared_ptr<QAtomicInt> &stop)
{
    BoundedProcess process;
    process.setMemoryLimit(job.memoryLimit);
    // One byte past the largest output read, so that a larger text shows in the file's size.
    process.setFileSizeLimit(maximumOutputSize + 1);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(job.errorPath);
    // An argument list: no shell sees the path, and an absolute path never reads as an option.
    process.start(job.converter, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), job.pdfPath, job.outputPath});
    int exitCode = -1;
    Outcome outcome = Outcome::Converted;
    QString text;
    if (!process.waitForStarted()) {
        qCWarning(lcFileImport) << "pdftotext could not be started:" << process.errorString();
        outcome = QFileInfo::exists(job.converter) ? Outcome::NotStarted : Outcome::NoConverter;
    } else if (!waitForFinished(process, job.timeLimitMs, *stop)) {
        process.kill();
        process.waitForFinished();
        outcome = stop->loadRelaxed() ? Outcome::Canceled : Outcome::TimedOut;
        qCWarning(lcFileImport) << "pdftotext was stopped:" << job.pdfPath
                                << (outcome == Outcome::Canceled ? "cancelled" : "time limit") << job.timeLimitMs << "ms";
    } else {
        const QByteArray errors = errorTail(job.errorPath);
        if (!errors.isEmpty())
            qCDebug(lcFileImport).noquote() << "pdftotext said:" << QString::fromLocal8Bit(errors.right(400));
        QFile output(job.outputPath);
        if (process.exitStatus() == QProcess::NormalExit)
            exitCode = process.exitCode();
        if (output.size() > maximumOutputSize) {
            qCWarning(lcFileImport) << "Converted text too large:" << job.pdfPath;
            outcome = Outcome::TooMuchText;
        } else if (process.exitStatus() != QProcess::NormalExit || exitCode != 0) {
            outcome = saysOutOfMemory(errors) ? Outcome::OutOfMemory
                    : process.exitStatus() != QProcess::NormalExit ? Outcome::Crashed
                                                                     : Outcome::Failed;
        } else if (output.open(QIODevice::ReadOnly | QIODevice::Text)) {
            text = QString::fromUtf8(output.readAll()).trimmed();
            outcome = text.isEmpty() ? Outcome::NoText : Outcome::Converted;
        } else {
            outcome = Outcome::NoText;
        }
    }
    qDebug() << "pdftotext exit code:" << exitCode << "outcome:" << int(outcome);
    emit extractor->extracted(exitCode, int(outcome), text);
}

void PDFTextExtractor::onExtracted(int exitCode, int outcome, const QString &extractedText)
{
    m_exitCode = exitCode;
    m_outcome = Outcome(outcome);
    m_text = extractedText;
    m_finished = true;
    m_loop.quit();
}

QString PDFTextExtractor::refusalReason() const
{
    switch (m_outcome) {
    case Outcome::Converted:
        return QString();
    case Outcome::NoText:
        return tr("has no text layer (its pages may be scanned images only)");
    case Outcome::NoConverter:
        return tr("could not be converted: no PDF converter (pdftotext, from poppler-utils) was found");
    case Outcome::NotStarted:
        return tr("could not be converted: the PDF converter could not be started");
    case Outcome::TimedOut:
        return tr("could not be converted within %1 seconds").arg(m_timeLimitMs / 1000.0);
    case Outcome::OutOfMemory:
        return tr("could not be converted within the %1 MiB of memory the converter may use")
                .arg(m_memoryLimit / (1024 * 1024));
    case Outcome::TooMuchText:
        return tr("holds more than %1 MiB of text").arg(maximumOutputSize / (1024 * 1024));
    case Outcome::Crashed:
        return tr("could not be converted: the PDF converter stopped abnormally");
    case Outcome::Canceled:
        return tr("was not converted: the import was cancelled");
    case Outcome::Failed:
        if (m_exitCode == 1)
            return tr("could not be converted: the PDF converter cannot read it (it may be damaged)");
        if (m_exitCode == 3)
            return tr("could not be converted: its permissions do not allow its text to be copied");
        return tr("could not be converted: the PDF converter failed (exit code %1)").arg(m_exitCode);
    }
    return QString();
}
