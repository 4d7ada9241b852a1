#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <functional>

// The PDF conversions of one import (a batch of files or an archive): each distinct PDF is
// converted once, each within the extractor's own limits, and all of them together within
// one span of time, so that no number of small hostile files holds an import for long. Past
// that span the remaining PDFs are refused, each with the reason.
class PdfConversions
{
public:
    // Time all PDF conversions of one import may take together.
    static constexpr int defaultTotalTimeMs = 120 * 1000;
    // The span that new imports start with.
    static void setDefaultTotalTime(int milliseconds);
    static int defaultTotalTime();

    struct Result
    {
        QString text;  // trimmed; empty when refused
        QString refusal;  // why the PDF gave no text, after its name; empty when it gave text
    };

    PdfConversions();

    // Asked while a converter runs; true stops it, and the PDF is refused as cancelled.
    void setCancelCheck(const std::function<bool()> &canceled) { m_canceled = canceled; }

    // Whether the PDF known by key (its entry, its absolute path) was converted or refused already.
    bool contains(const QString &key) const { return m_results.contains(key); }
    // Whether converting one more PDF would be refused for the time spent.
    bool timeUsedUp() const { return m_usedMs >= m_totalMs; }
    // The text of the PDF at path, known within the import by key: converted at the first
    // request only; later requests (path may then be empty) get the same result.
    Result convert(const QString &key, const QString &path);

private:
    int m_totalMs;
    qint64 m_usedMs = 0;
    QHash<QString, Result> m_results;
    std::function<bool()> m_canceled;
};
