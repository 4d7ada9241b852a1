#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

// The text of a PDF file, through the external converter pdftotext. The converter runs on a
// worker of the global pool while the calling thread waits in a nested event loop, so the
// window stays live. One extractor serves one file.
class PDFTextExtractor : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultTimeLimitMs = 120 * 1000;
    // Converter output larger than this is not read.
    static constexpr qint64 maximumOutputSize = 32 * 1024 * 1024;

    PDFTextExtractor(const QString &pdfPath, QObject *parent = nullptr);

    // The converter's text, trimmed; empty when it is missing, fails, is killed at the time
    // limit or writes nothing.
    QString extract();
    int exitCode() const { return m_exitCode; }

    // "3rd_party/pdftotext/pdftotext" under the application directory, else pdftotext on PATH.
    static QString defaultConverterPath();
    void setConverterPath(const QString &path) { m_converterPath = path; }
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    // The limit that new extractors start with.
    static void setDefaultTimeLimit(int milliseconds);

signals:
    void extracted(int exitCode, const QString &extractedText);

private slots:
    void onExtracted(int exitCode, const QString &extractedText);

private:
    static void convert(PDFTextExtractor *extractor, const QString &converter, const QString &pdfPath,
                        const QString &outputPath, int timeLimitMs);

    int m_exitCode = 0;
    QString m_converterPath;
    QString m_pdfPath;
    QString m_outputPath;
    QString m_text;
    QTemporaryDir m_tempDir;
    QEventLoop m_loop;
    int m_timeLimitMs;
};
