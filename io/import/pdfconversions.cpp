#include "pdfconversions.h"

#include "fileimportlog.h"
#include "pdftextextractor.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QtDebug>

using VelkaroImport::lcFileImport;

namespace {
QAtomicInt defaultTotalMs = PdfConversions::defaultTotalTimeMs;

QString seconds(qint64 milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}
} // namespace

void PdfConversions::setDefaultTotalTime(int milliseconds)
{
    defaultTotalMs.storeRelaxed(milliseconds);
}

int PdfConversions::defaultTotalTime()
{
    return defaultTotalMs.loadRelaxed();
}

PdfConversions::PdfConversions() : m_totalMs(defaultTotalTime())
{
}

PdfConversions::Result PdfConversions::convert(const QString &key, const QString &path)
{
    const auto known = m_results.constFind(key);
    if (known != m_results.constEnd())
        return known.value();
    Result result;
    if (timeUsedUp()) {
        result.refusal = QCoreApplication::translate(
                                 "PdfConversions",
                                 "was not converted: the %1 seconds that the PDF files of one import may take "
                                 "were used up")
                                 .arg(seconds(m_totalMs));
    } else {
        PDFTextExtractor extractor(path);
        extractor.setCancelCheck(m_canceled);
        // The last PDFs of an import get what is left of its time, when that is less.
        const qint64 left = m_totalMs - m_usedMs;
        const bool cutShort = left < extractor.timeLimit();
        if (cutShort)
            extractor.setTimeLimit(int(left));
        QElapsedTimer timer;
        timer.start();
        result.text = extractor.extract();
        m_usedMs += timer.elapsed();
        if (cutShort && extractor.outcome() == PDFTextExtractor::Outcome::TimedOut) {
            result.refusal = QCoreApplication::translate(
                                     "PdfConversions",
                                     "could not be converted within the %1 seconds left of the %2 seconds that "
                                     "the PDF files of one import may take")
                                     .arg(seconds(left), seconds(m_totalMs));
        } else {
            result.refusal = extractor.refusalReason();
        }
    }
    if (!result.refusal.isEmpty())
        qCWarning(lcFileImport).noquote() << "PDF refused:" << path << result.refusal;
    m_results.insert(key, result);
    return result;
}
