#pragma once

#include <QAtomicInt>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The text of a PDF file, through the external converter pdftotext. The converter runs on a
// worker of the global pool while the calling thread waits in a nested event loop, so the
// window stays live. It is bounded in time (killed at the limit), in memory (its address
// space capped where the platform allows) and in what it writes. One extractor serves one file.
class PDFTextExtractor : public QObject
{
    Q_OBJECT

public:
    // How the conversion ended.
    enum class Outcome {
        Converted,  // with text
        NoText,  // converted, but the pages hold no text layer
        NoConverter,
        NotStarted,
        TimedOut,
        OutOfMemory,
        TooMuchText,
        Crashed,
        Failed,  // the converter's exit code was not 0
        Canceled,  // stopped because the user cancelled the import
    };

    // Long enough for a book of some hundred pages on a busy machine; a few small files of
    // nested forms must not hold an import for minutes.
    static constexpr int defaultTimeLimitMs = 30 * 1000;
    // Address space the converter may reserve: many times what a large document needs.
    static constexpr qint64 defaultMemoryLimit = 512 * 1024 * 1024;
    // Converter output larger than this is not read; the converter is stopped at it.
    static constexpr qint64 maximumOutputSize = 32 * 1024 * 1024;

    PDFTextExtractor(const QString &pdfPath, QObject *parent = nullptr);

    // The converter's text, trimmed; empty when it is missing, fails, is stopped at a limit
    // or writes nothing but blanks. outcome() and refusalReason() then say why.
    QString extract();
    int exitCode() const { return m_exitCode; }
    Outcome outcome() const { return m_outcome; }
    // Why the file gave no text, in words that follow its name ("has no text layer ...");
    // empty after a conversion with text.
    QString refusalReason() const;

    // "3rd_party/pdftotext/pdftotext" under the bundle folder, else pdftotext on PATH.
    static QString defaultConverterPath();
    // The folder the converter shipped with the program is looked for under: the application
    // directory unless set (an empty path sets it back). Programs that share a folder of
    // executables, as test programs do, each give their own, so that a converter put there
    // for one is never taken by another.
    static void setBundleFolder(const QString &folder);
    static QString bundleFolder();
    void setConverterPath(const QString &path) { m_converterPath = path; }
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    int timeLimit() const { return m_timeLimitMs; }
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    // The limits that new extractors start with.
    static void setDefaultTimeLimit(int milliseconds);
    static void setDefaultMemoryLimit(qint64 bytes);
    // Asked on the calling thread while the converter runs; true stops it (a user's cancel).
    void setCancelCheck(const std::function<bool()> &canceled) { m_canceled = canceled; }

signals:
    void extracted(int exitCode, int outcome, const QString &extractedText);

private slots:
    void onExtracted(int exitCode, int outcome, const QString &extractedText);

private:
    struct Job
    {
        QString converter;
        QString pdfPath;
        QString outputPath;
        QString errorPath;
        int timeLimitMs;
        qint64 memoryLimit;
    };
    // stop: set by the calling thread to end the converter early.
    static void convert(PDFTextExtractor *extractor, const Job &job, const std::shared_ptr<QAtomicInt> &stop);

    int m_exitCode = 0;
    Outcome m_outcome = Outcome::Converted;
    QString m_converterPath;
    QString m_pdfPath;
    QString m_outputPath;
    QString m_text;
    QTemporaryDir m_tempDir;
    QEventLoop m_loop;
    bool m_finished = false;
    int m_timeLimitMs;
    qint64 m_memoryLimit;
    std::function<bool()> m_canceled;
};
