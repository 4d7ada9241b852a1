#include "csvreader.h"

#include "systemencoding.h"

#include <QTextCodec>

namespace CsvReader {

namespace {

const QChar quote = QLatin1Char('"');
const QChar carriageReturn = QLatin1Char('\r');
const QChar lineFeed = QLatin1Char('\n');
constexpr int utf8Mib = 106;
constexpr int asciiMib = 3;
constexpr int latin1Mib = 4;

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

QString decode(const QByteArray &bytes, QTextCodec *codec, Decoding *decoding)
{
    const auto decodedWith = [&bytes, decoding](QTextCodec *used, Decoding::Reason reason) {
        if (decoding)
            *decoding = Decoding{encodingName(used), reason};
        return used->toUnicode(bytes);
    };
    if (codec)
        return decodedWith(codec, Decoding::Reason::Given);
    if (QTextCodec *marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return decodedWith(marked, Decoding::Reason::ByteOrderMark);
    QTextCodec *utf8 = QTextCodec::codecForMib(utf8Mib);
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0) {
        if (decoding)
            *decoding = Decoding{encodingName(utf8), Decoding::Reason::Utf8};
        return text;
    }
    bool isSystem = false;
    QTextCodec *legacy = legacyCodec(&isSystem);
    return decodedWith(legacy, isSystem ? Decoding::Reason::SystemEncoding : Decoding::Reason::WindowsFallback);
}

QTextCodec *legacyCodec(bool *isSystem)
{
    QTextCodec *system = QTextCodec::codecForName(SystemEncoding::name());
    // A UTF-8 locale says nothing about a file that is not UTF-8, and the C locale's ASCII
    // could not read one byte of it: such a table comes from a spreadsheet saved in the
    // Windows code page. Windows-1252 also stands for Latin-1, which it extends by the
    // curly quotes and dashes where Latin-1 has only control characters. An encoding this
    // program cannot read is taken the same way.
    const int mib = system ? system->mibEnum() : utf8Mib;
    const bool own = mib != utf8Mib && mib != asciiMib && mib != latin1Mib;
    if (isSystem)
        *isSystem = own;
    return own ? system : QTextCodec::codecForName("Windows-1252");
}

QString encodingName(const QTextCodec *codec)
{
    // As people write them: "Windows-1251", not the registry's "windows-1251".
    QString name = QString::fromLatin1(codec->name());
    if (name.startsWith(QLatin1String("windows-")))
        name[0] = QLatin1Char('W');
    return name;
}

} // namespace CsvReader
