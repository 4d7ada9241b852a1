#include "csvreader.h"

#include <QTextCodec>

namespace CsvReader {

namespace {

const QChar quote = QLatin1Char('"');
const QChar carriageReturn = QLatin1Char('\r');
const QChar lineFeed = QLatin1Char('\n');

class Parser
{
public:
    Parser(const QString &text, QChar separator) : m_text(text), m_separator(separator) {}

    QList<QStringList> run()
    {
        const int size = m_text.size();
        for (int i = 0; i < size; ++i) {
            const QChar c = m_text.at(i);
            if (c == quote && m_field.isEmpty() && !m_quotedField) {
                i = readQuoted(i + 1);
                continue;
            }
            if (c == m_separator) {
                endField();
            } else if (c == carriageReturn || c == lineFeed) {
                if (c == carriageReturn && i + 1 < size && m_text.at(i + 1) == lineFeed)
                    ++i;
                endRecord();
            } else {
                m_field.append(c);
                m_recordStarted = true;
            }
        }
        endRecord();
        return m_records;
    }

private:
    // Reads the quoted section that starts at from; returns the index of its closing quote
    // (or the text's end when it is never closed).
    int readQuoted(int from)
    {
        m_recordStarted = true;
        m_quotedField = true;
        const int size = m_text.size();
        int i = from;
        for (; i < size; ++i) {
            const QChar c = m_text.at(i);
            if (c == quote) {
                if (i + 1 < size && m_text.at(i + 1) == quote) {
                    m_field.append(quote);
                    ++i;
                    continue;
                }
                return i;
            }
            if (c == carriageReturn && i + 1 < size && m_text.at(i + 1) == lineFeed)
                continue;
            m_field.append(c == carriageReturn ? lineFeed : c);
        }
        return i;
    }

    void endField()
    {
        m_record.append(m_field);
        m_field.clear();
        m_quotedField = false;
        m_recordStarted = true;
    }

    void endRecord()
    {
        if (m_recordStarted) {
            endField();
            m_records.append(m_record);
        }
        m_record.clear();
        m_field.clear();
        m_quotedField = false;
        m_recordStarted = false;
    }

    const QString &m_text;
    const QChar m_separator;
    QList<QStringList> m_records;
    QStringList m_record;
    QString m_field;
    bool m_quotedField = false;
    bool m_recordStarted = false;
};

} // namespace

QList<QStringList> parse(const QString &text, QChar separator)
{
    return Parser(text, separator).run();
}

QString decode(const QByteArray &bytes, QTextCodec *codec, QString *encoding)
{
    const auto decodedWith = [&bytes, encoding](QTextCodec *used, const QString &name) {
        if (encoding)
            *encoding = name;
        return used->toUnicode(bytes);
    };
    if (codec)
        return decodedWith(codec, QString::fromLatin1(codec->name()));
    if (QTextCodec *marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return decodedWith(marked, QString::fromLatin1(marked->name()));
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0) {
        if (encoding)
            *encoding = QStringLiteral("UTF-8");
        return text;
    }
    return decodedWith(QTextCodec::codecForName("Windows-1252"), QStringLiteral("Windows-1252"));
}

} // namespace CsvReader
