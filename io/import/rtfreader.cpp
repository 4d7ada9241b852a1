#include "rtfreader.h"

#include "abstractrtfoutput.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextCodec>
#include <QVector>

#include <utility>

namespace RtfReader {

namespace {

// Groups of these destinations hold no text of the document.
const QSet<QByteArray> &skippedDestinations()
{
    static const QSet<QByteArray> names{
            "fonttbl",  "colortbl", "stylesheet", "info",     "pict",      "object",    "fldinst",
            "header",   "headerl",  "headerr",    "headerf",  "footer",    "footerl",   "footerr",
            "footerf",  "footnote", "listtable",  "listoverridetable",    "revtbl",    "rsidtbl",
            "filetbl",  "xmlnstbl", "themedata",  "colorschememapping",   "datastore", "latentstyles",
            "generator", "bkmkstart", "bkmkend",  "nonshppict", "shppict", "private"};
    return names;
}

const QHash<QByteArray, QChar> &symbolWords()
{
    static const QHash<QByteArray, QChar> symbols{
            {"emdash", QChar(0x2014)},    {"endash", QChar(0x2013)},    {"bullet", QChar(0x2022)},
            {"lquote", QChar(0x2018)},    {"rquote", QChar(0x2019)},    {"ldblquote", QChar(0x201C)},
            {"rdblquote", QChar(0x201D)}, {"emspace", QChar(0x2003)},   {"enspace", QChar(0x2002)},
            {"qmspace", QChar(0x2005)},   {"zwj", QChar(0x200D)},       {"zwnj", QChar(0x200C)}};
    return symbols;
}

struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false;
    int unicodeSkip = 1;
};

class Parser
{
public:
    Parser(const QByteArray &data, AbstractRtfOutput *output)
        : m_data(data)
        , m_output(output)
        , m_codec(QTextCodec::codecForName("windows-1252"))
    {
        m_stack.append(GroupState());
    }

    void run()
    {
        const int size = m_data.size();
        while (m_pos < size) {
            const char c = m_data.at(m_pos++);
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlWord();
                break;
            case '\r':
            case '\n':
                break;
            default:
                textByte(c);
                break;
            }
        }
        flush();
    }

private:
    GroupState &state() { return m_stack.last(); }

    void openGroup()
    {
        flush();
        m_pendingSkip = 0;
        if (m_stack.size() >= Reader::maximumDepth) {
            // Deeper groups are counted but not followed.
            ++m_ignoredDepth;
            return;
        }
        GroupState inner = state();
        m_stack.append(inner);
        m_groupStart = true;
    }

    void closeGroup()
    {
        flush();
        m_pendingSkip = 0;
        if (m_ignoredDepth > 0) {
            --m_ignoredDepth;
            return;
        }
        if (m_stack.size() <= 1)
            return;
        m_stack.removeLast();
        applyFormat();
    }

    bool skipping() const { return m_ignoredDepth > 0 || m_stack.last().skip; }

    void controlWord()
    {
        const int size = m_data.size();
        if (m_pos >= size)
            return;
        const char first = m_data.at(m_pos);
        const bool groupStart = std::exchange(m_groupStart, false);
        if (!isLetter(first)) {
            ++m_pos;
            controlSymbol(first, groupStart);
            return;
        }
        const int start = m_pos;
        while (m_pos < size && isLetter(m_data.at(m_pos)) && m_pos - start < 32)
            ++m_pos;
        const QByteArray word = m_data.mid(start, m_pos - start);
        bool hasParameter = false;
        int parameter = 0;
        const int numberStart = m_pos;
        if (m_pos < size && m_data.at(m_pos) == '-')
            ++m_pos;
        while (m_pos < size && isDigit(m_data.at(m_pos)) && m_pos - numberStart < 10)
            ++m_pos;
        if (m_pos > numberStart && !(m_pos == numberStart + 1 && m_data.at(numberStart) == '-')) {
            parameter = m_data.mid(numberStart, m_pos - numberStart).toInt();
            hasParameter = true;
        } else {
            m_pos = numberStart;
        }
        if (m_pos < size && m_data.at(m_pos) == ' ')
            ++m_pos;
        handleWord(word, hasParameter, parameter, groupStart);
    }

    void controlSymbol(char symbol, bool groupStart)
    {
        switch (symbol) {
        case '*':
            if (groupStart)
                state().skip = true;
            return;
        case '\'': {
            const QByteArray hex = m_data.mid(m_pos, 2);
            m_pos += hex.size();
            bool ok = false;
            const int value = hex.toInt(&ok, 16);
            if (ok)
                textByte(char(value));
            return;
        }
        case '\\':
        case '{':
        case '}':
            textByte(symbol);
            return;
        case '~':
            appendChar(QChar(0x00A0));
            return;
        case '_':
            appendChar(QLatin1Char('-'));
            return;
        case '\r':
        case '\n':
            paragraph();
            return;
        default:
            // Optional hyphens and the like show nothing.
            consumeSkippedCharacter();
            return;
        }
    }

    void handleWord(const QByteArray &word, bool hasParameter, int parameter, bool groupStart)
    {
        if (groupStart && skippedDestinations().contains(word)) {
            flush();
            state().skip = true;
            return;
        }
        const bool on = !hasParameter || parameter != 0;
        if (word == "b") {
            setFormat(state().bold, on);
        } else if (word == "i") {
            setFormat(state().italic, on);
        } else if (word == "ul") {
            setFormat(state().underline, on);
        } else if (word == "ulnone") {
            setFormat(state().underline, false);
        } else if (word == "plain") {
            flush();
            state().bold = state().italic = state().underline = false;
            applyFormat();
        } else if (word == "par" || word == "sect" || word == "page" || word == "row") {
            paragraph();
        } else if (word == "line") {
            if (emitting()) {
                flush();
                m_output->insertLineBreak();
            }
        } else if (word == "tab" || word == "cell") {
            if (emitting()) {
                flush();
                m_output->insertTab();
            }
        } else if (word == "u" && hasParameter) {
            appendChar(QChar(ushort(parameter < 0 ? parameter + 65536 : parameter)));
            m_pendingSkip = state().unicodeSkip;
            return;
        } else if (word == "uc" && hasParameter) {
            state().unicodeSkip = qBound(0, parameter, 16);
        } else if (word == "ansicpg" && hasParameter) {
            flush();
            QTextCodec *codec = QTextCodec::codecForName("windows-" + QByteArray::number(parameter));
            if (!codec)
                codec = QTextCodec::codecForName("CP" + QByteArray::number(parameter));
            if (codec)
                m_codec = codec;
        } else if (symbolWords().contains(word)) {
            appendChar(symbolWords().value(word));
            return;
        }
        consumeSkippedCharacter();
    }

    bool emitting() const { return !skipping() && m_pendingSkip == 0; }

    void setFormat(bool &flag, bool value)
    {
        flush();
        flag = value;
        applyFormat();
    }

    void applyFormat()
    {
        m_output->setFontBold(state().bold);
        m_output->setFontItalic(state().italic);
        m_output->setFontUnderline(state().underline);
    }

    void paragraph()
    {
        if (skipping())
            return;
        flush();
        m_output->insertPar();
    }

    // A control word after \uN stands for the fallback character that \uN replaces.
    void consumeSkippedCharacter()
    {
        if (m_pendingSkip > 0)
            --m_pendingSkip;
    }

    void textByte(char byte)
    {
        m_groupStart = false;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (!skipping())
            m_pendingBytes.append(byte);
    }

    void appendChar(QChar c)
    {
        if (skipping())
            return;
        flush();
        m_pendingText.append(c);
    }

    void flush()
    {
        if (!m_pendingBytes.isEmpty()) {
            m_pendingText.append(m_codec->toUnicode(m_pendingBytes));
            m_pendingBytes.clear();
        }
        if (!m_pendingText.isEmpty()) {
            m_output->appendText(m_pendingText);
            m_pendingText.clear();
        }
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const QByteArray &m_data;
    AbstractRtfOutput *m_output;
    QTextCodec *m_codec;
    QVector<GroupState> m_stack;
    QByteArray m_pendingBytes;
    QString m_pendingText;
    int m_pos = 0;
    int m_pendingSkip = 0;
    int m_ignoredDepth = 0;
    bool m_groupStart = false;
};

} // namespace

Reader::Reader(QObject *parent) : QObject(parent) {}

Reader::~Reader() = default;

bool Reader::open(const QString &filename)
{
    close();
    QFile file(filename);
    if (file.size() > maximumFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.read(maximumFileSize + 1);
    if (data.size() > maximumFileSize || !data.startsWith("{\\rtf"))
        return false;
    m_fileName = filename;
    m_data = data;
    return true;
}

void Reader::close()
{
    m_fileName.clear();
    m_data.clear();
}

bool Reader::parseTo(AbstractRtfOutput *output)
{
    if (!output || m_data.isEmpty())
        return false;
    Parser(m_data, output).run();
    return true;
}

} // namespace RtfReader
