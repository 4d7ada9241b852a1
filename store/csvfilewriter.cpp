#include "csvfilewriter.h"

#include "questionanswer.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// Characters of text passed to the file at once: large enough that the encoding and the
// writes run in long stretches, small enough to stay out of the way of the memory peak.
constexpr int flushThreshold = 1 << 20;

} // namespace

CsvFileWriter::CsvFileWriter(const QString &fileName) : m_file(fileName) {}

bool CsvFileWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "Cannot write to" << m_file.fileName();
        return false;
    }
    m_buffer.reserve(flushThreshold + flushThreshold / 4);
    return true;
}

void CsvFileWriter::numberCell(qint64 value)
{
    appendNumber(&m_buffer, value);
    m_buffer.append(QLatin1Char(','));
}

void CsvFileWriter::plainCell(const QString &text)
{
    m_buffer.append(text);
    m_buffer.append(QLatin1Char(','));
}

void CsvFileWriter::quotedCell(QStringView text)
{
    appendQuoted(&m_buffer, text);
    m_buffer.append(QLatin1Char(','));
}

void CsvFileWriter::escapedCell(const QString &text)
{
    appendEscaped(&m_buffer, text);
    m_buffer.append(QLatin1Char(','));
}

void CsvFileWriter::endRow()
{
    m_buffer.append(QLatin1Char('\n'));
    if (m_buffer.size() >= flushThreshold)
        flush();
}

bool CsvFileWriter::finish()
{
    flush();
    // A full disk or a lost device shows only here: buffered writes swallow it.
    bool complete = !m_failed && m_file.flush() && m_file.error() == QFileDevice::NoError;
    m_file.close();
    complete = complete && m_file.error() == QFileDevice::NoError;
    if (!complete)
        qDebug() << "Failed to write" << m_file.fileName() << m_file.errorString();
    return complete;
}

void CsvFileWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    const QByteArray bytes = m_buffer.toUtf8();
    if (!m_failed && m_file.write(bytes) != bytes.size())
        m_failed = true;
    m_buffer.resize(0);
}

void CsvFileWriter::appendQuoted(QString *out, QStringView text, QChar quote)
{
    out->append(quote);
    const QChar *characters = text.data();
    const int size = int(text.size());
    // Copies the stretches between the characters that change, which are rare.
    int from = 0;
    for (int i = 0; i < size; ++i) {
        const char16_t c = characters[i].unicode();
        if (c != quote.unicode() && c != u'\f' && c != 0x2019)
            continue;
        out->append(characters + from, i - from);
        if (c == u'\f')
            out->append(QLatin1Char('\n'));
        else if (c == 0x2019)
            out->append(QLatin1Char('\''));
        else
            out->append(quote).append(quote);
        from = i + 1;
    }
    out->append(characters + from, size - from);
    out->append(quote);
}

void CsvFileWriter::appendEscaped(QString *out, const QString &text)
{
    appendQuoted(out, withoutMarkup(text));
}

QString CsvFileWriter::withoutMarkup(const QString &text)
{
    // Every tag starts with '<': most cells (titles, names) hold none and skip the search.
    if (!text.contains(QLatin1Char('<')))
        return text;
    static const QRegularExpression tags(answerTagPattern);
    QString stripped = text;
    stripped.remove(tags);
    return stripped;
}

void CsvFileWriter::appendNumber(QString *out, qint64 value)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *begin = end;
    // Counted in the negative range, which also holds the smallest value.
    qint64 rest = value < 0 ? value : -value;
    do {
        *--begin = char('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--begin = '-';
    out->append(QLatin1String(begin, int(end - begin)));
}
