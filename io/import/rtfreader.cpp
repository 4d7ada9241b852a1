#include "rtfreader.h"

#include "abstractrtfoutput.h"
#include "recordedrtfoutput.h"
#include "symbolfonts.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <climits>

#include <utility>

namespace RtfReader {

namespace {

// Groups of these destinations hold no text of the document.
const QSet<QByteArray> &skippedDestinations()
{
    static const QSet<QByteArray> names{
            "fonttbl",  "colortbl", "stylesheet", "info",     "pict",      "object",    "fldinst",
            "header",   "headerl",  "headerr",    "headerf",  "footer",    "footerl",   "footerr",
            "footerf",  "listtable",  "listoverridetable",    "revtbl",    "rsidtbl",
            "filetbl",  "xmlnstbl", "themedata",  "colorschememapping",   "datastore", "latentstyles",
            "generator", "bkmkstart", "bkmkend",  "nonshppict", "shppict", "private",
            // The lines that part the notes from the body, and what tells a note is continued.
            "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
            // What a reader of nested tables shows instead: the nested cells' text once more.
            "nonesttables",
            // A list's definition, also where a writer leaves one outside the list table:
            // its name and the codes of its labels' levels, none of them text.
            "list", "listoverride", "listlevel", "leveltext", "levelnumbers", "listname", "listpicture",
            // Page styles, the older lists' label definitions, index and contents entries.
            "pgdsctbl", "pn", "xe", "tc", "tcn"};
    return names;
}

// Every kind of underline (single, by words, double, dotted, dashed, wavy, thick and their
// mixes) is underline here; \ulc, its colour, is none of them.
const QSet<QByteArray> &underlineWords()
{
    static const QSet<QByteArray> words{
            "ul",       "uld",       "uldash",     "uldashd",    "uldashdd",   "uldb",
            "ulhair",   "ulhwave",   "ulldash",    "ulth",       "ulthd",      "ulthdash",
            "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",        "ulwave"};
    return words;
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

// A code page by its Windows number, null when Qt has no codec for it. Qt has no codec of
// its own for the Mac code pages of East Asia: each writes the same characters in the bytes
// of the Windows code page of its script (Mac Japanese is Shift-JIS, Mac Korean and Mac
// Simplified Chinese the EUC forms within Windows' Korean and GBK). Nor has it one for Mac
// Hebrew, Arabic and Thai: the code page of the same script that it has places the letters
// where the Mac one does, if not every sign around them.
QTextCodec *codecForCodePage(int codePage)
{
    const char *name = nullptr;
    switch (codePage) {
    case 10000:
        name = "macintosh";
        break;
    case 932:
    case 10001:
        name = "Shift_JIS";
        break;
    case 936:
    case 10008:
        name = "GBK";
        break;
    case 949:
    case 10003:
        name = "windows-949";
        break;
    case 950:
    case 10002:
        name = "Big5";
        break;
    case 10004:
        name = "ISO-8859-6";
        break;
    case 10005:
        name = "windows-1255";
        break;
    case 10006:
        name = "x-mac-greek";
        break;
    case 10007:
        name = "x-mac-cyrillic";
        break;
    case 10021:
        name = "TIS-620";
        break;
    case 10029:
        name = "x-mac-centraleurroman";
        break;
    case 10081:
        name = "x-mac-turkish";
        break;
    default:
        break;
    }
    if (name)
        return QTextCodec::codecForName(name);
    const QByteArray number = QByteArray::number(codePage);
    for (const char *prefix : {"windows-", "CP", "IBM"}) {
        if (QTextCodec *codec = QTextCodec::codecForName(prefix + number))
            return codec;
    }
    return nullptr;
}

// The character of each byte of a single-byte code page; empty for a code page whose
// characters may take more than one byte. Made once per code page and kept: the codec's own
// conversion sets a converter up on every call, which costs more than the few bytes between
// two changes of format that it is called for.
QVector<QChar> singleByteCharacters(QTextCodec *codec)
{
    static QMutex mutex;
    static QHash<QTextCodec *, QVector<QChar>> tables;
    const QMutexLocker locker(&mutex);
    const auto found = tables.constFind(codec);
    if (found != tables.constEnd())
        return found.value();
    QVector<QChar> table(256);
    // A byte that leads a longer character takes the byte after it along: "A" in the code
    // pages of East Asia, 0xA1 in the EUC ones and UTF-8.
    for (int byte = 0; byte < 256 && !table.isEmpty(); ++byte) {
        for (const char next : {'A', '\xA1'}) {
            const char pair[2] = {char(byte), next};
            const QString text = codec->toUnicode(pair, 2);
            if (text.size() != 2 || text.at(1) != codec->toUnicode(&next, 1)) {
                table.clear();
                break;
            }
            table[byte] = text.at(0);
        }
    }
    tables.insert(codec, table);
    return table;
}

// The character set that fonts whose pictures stand at the codes of letters name.
constexpr int symbolCharset = 2;

// The code page of a font's character set; 0 for the document's own (the default set, and
// sets this reader does not know). The ANSI set is Windows' Western code page whatever the
// document's is: a Japanese document keeps its Western text in a font of that set.
int codePageOfCharset(int charset)
{
    static const QHash<int, int> codePages{
            {0, 1252},      {77, 10000},  {78, 10001},  {79, 10003},  {80, 10008},  {81, 10002},
            {83, 10005},    {84, 10004},  {85, 10006},  {86, 10081},  {87, 10021},  {88, 10029},
            {89, 10007},    {128, 932},   {129, 949},   {130, 1361},  {134, 936},   {136, 950},
            {161, 1253},    {162, 1254},  {163, 1258},  {177, 1255},  {178, 1256},  {186, 1257},
            {204, 1251},    {222, 874},   {238, 1250},  {254, 437},   {255, 850}};
    return codePages.value(charset, 0);
}

// Fonts of the older Windows that served one script were named by it, "Arial CE" or
// "Times New Roman Cyr": a writer of those days may name the Western set for them.
int codePageOfFontName(const QByteArray &name)
{
    static const QVector<QPair<QByteArray, int>> suffixes{
            {" Baltic", 1257},    {" CE", 1250},         {" Cyr", 1251},          {" Greek", 1253},
            {" Tur", 1254},       {" (Hebrew)", 1255},   {" (Arabic)", 1256},     {" (Vietnamese)", 1258}};
    for (const auto &suffix : suffixes) {
        if (name.endsWith(suffix.first))
            return suffix.second;
    }
    return 0;
}

// A font of the font table, as far as its characters are concerned.
struct Font
{
    // -1: none named, so the document's code page.
    int charset = -1;
    int codePage = 0;
    QByteArray name;
    // Resolved on first use: the codec of its bytes (null: the document's) or the symbol
    // font whose pictures its bytes select.
    bool resolved = false;
    QTextCodec *codec = nullptr;
    SymbolFonts::Font symbols = SymbolFonts::Font::None;
    // A font of the symbol character set whose pictures are not known here.
    bool unknownSymbols = false;
};

struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false;
    // Hidden text (\v): read, but not shown.
    bool hidden = false;
    // The group that holds a footnote or endnote.
    bool note = false;
    // Inside the font table, where font numbers, character sets and names are read.
    bool fontTable = false;
    // Inside a nested row's properties that end a row the document shows.
    bool nestedRowEnd = false;
    // Inside the instruction of a field whose result the document shows.
    bool fieldInstruction = false;
    // A field that inserted a symbol font's character: its result, Word's picture of that
    // character in the font, holds nothing more.
    bool symbolInserted = false;
    int unicodeSkip = 1;
    // -1: the document's default font.
    int font = -1;
};

class Parser
{
public:
    // Fonts past this many in a table are not told apart: a bound on what a table can cost.
    static constexpr int maximumFonts = 4096;
    static constexpr int maximumFontName = 64;
    // How much of a field's instruction is kept: enough for any SYMBOL field.
    static constexpr int maximumInstruction = 256;

    // Endnotes are numbered after the footnotes, so their numbers need the count of those.
    Parser(const QByteArray &data, AbstractRtfOutput *output, int footnoteCount = 0)
        : m_data(data)
        , m_output(output)
        , m_bodyOutput(output)
        , m_codec(QTextCodec::codecForName("windows-1252"))
        , m_footnoteCount(footnoteCount)
    {
        m_stack.append(GroupState());
    }

    // The footnotes the document shows, known once it has been read.
    int footnotesRead() const { return m_footnotesRead; }

    void run()
    {
        const int size = m_data.size();
        // Only white space comes before the document's first brace.
        m_pos = qMax(0, m_data.indexOf('{'));
        // The document ends with the group it opens with: what a writer leaves after it (a
        // zero byte, an older copy of the text) is not part of it.
        while (m_pos < size && !m_ended) {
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
            case '\0':
                break;
            default:
                textByte(c);
                textRun();
                break;
            }
        }
        flush();
        // A file cut off inside a note still shows the note.
        if (m_inNote) {
            endNote();
            flush();
        }
        writeNotes();
    }

private:
    GroupState &state() { return m_stack.last(); }

    void openGroup()
    {
        flush();
        m_pendingSkip = 0;
        m_destinationName = false;
        if (m_stack.size() >= Reader::maximumDepth) {
            // Deeper groups are counted but not followed.
            ++m_ignoredDepth;
            return;
        }
        GroupState inner = state();
        inner.nestedRowEnd = false;
        inner.symbolInserted = false;
        inner.note = false;
        m_stack.append(inner);
        m_groupStart = true;
    }

    void closeGroup()
    {
        flush();
        m_pendingSkip = 0;
        m_destinationName = false;
        if (m_ignoredDepth > 0) {
            --m_ignoredDepth;
            return;
        }
        m_groupStart = false;
        if (m_stack.size() <= 1)
            return;
        const bool note = state().note;
        const bool instructionEnds = state().fieldInstruction && !m_stack.at(m_stack.size() - 2).fieldInstruction;
        m_stack.removeLast();
        if (note)
            endNote();
        if (instructionEnds)
            insertSymbol();
        applyFormat();
        if (m_stack.size() == 1)
            m_ended = true;
    }

    bool skipping() const { return m_ignoredDepth > 0 || m_stack.last().skip; }
    // Whether text read now is text the document shows.
    bool shown() const { return !skipping() && !m_stack.last().hidden; }

    void controlWord()
    {
        const int size = m_data.size();
        if (m_pos >= size)
            return;
        const char first = m_data.at(m_pos);
        const bool groupStart = std::exchange(m_groupStart, false);
        const bool destinationName = std::exchange(m_destinationName, false);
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
        qint64 parameter = 0;
        const int numberStart = m_pos;
        if (m_pos < size && m_data.at(m_pos) == '-')
            ++m_pos;
        while (m_pos < size && isDigit(m_data.at(m_pos)) && m_pos - numberStart < 11)
            ++m_pos;
        if (m_pos > numberStart && !(m_pos == numberStart + 1 && m_data.at(numberStart) == '-')) {
            parameter = m_data.mid(numberStart, m_pos - numberStart).toLongLong();
            hasParameter = true;
        } else {
            m_pos = numberStart;
        }
        if (m_pos < size && m_data.at(m_pos) == ' ')
            ++m_pos;
        if (word == "bin") {
            // Raw bytes (of a picture, mostly) that may hold anything, braces and backslashes
            // too: never read as the document's text, and never further than the file goes.
            if (hasParameter && parameter > 0)
                m_pos = int(qMin<qint64>(size, m_pos + parameter));
            consumeSkippedCharacter();
            return;
        }
        handleWord(word, hasParameter, int(qBound<qint64>(INT_MIN, parameter, INT_MAX)), groupStart,
                   destinationName);
    }

    void controlSymbol(char symbol, bool groupStart)
    {
        switch (symbol) {
        case '*':
            if (groupStart) {
                dropGroupStartSpaces();
                state().skip = true;
                state().fontTable = false;
                m_destinationName = true;
            }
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

    void handleWord(const QByteArray &word, bool hasParameter, int parameter, bool groupStart, bool destinationName)
    {
        if ((groupStart || destinationName) && word == "footnote") {
            if (groupStart)
                dropGroupStartSpaces();
            beginNote();
            return;
        }
        if (groupStart && (word == "rtf" || skippedDestinations().contains(word))) {
            // Spaces between a group's brace and the word that names it are no text.
            dropGroupStartSpaces();
        }
        if ((groupStart || destinationName) && word == "fldinst")
            beginFieldInstruction();
        if (groupStart && word == "fldrslt" && m_stack.size() >= 2 && m_stack.at(m_stack.size() - 2).symbolInserted)
            state().skip = true;
        if (groupStart && skippedDestinations().contains(word)) {
            flush();
            state().skip = true;
            state().fontTable = word == "fonttbl";
            return;
        }
        const bool on = !hasParameter || parameter != 0;
        if (word == "b") {
            setFormat(state().bold, on);
        } else if (word == "i") {
            setFormat(state().italic, on);
        } else if (underlineWords().contains(word)) {
            setFormat(state().underline, on);
        } else if (word == "ulnone") {
            setFormat(state().underline, false);
        } else if (word == "v") {
            flush();
            state().hidden = on;
        } else if (word == "plain") {
            flush();
            state().bold = state().italic = state().underline = state().hidden = false;
            state().font = -1;
            applyFormat();
        } else if (word == "par") {
            // A hidden paragraph mark joins its paragraph to the next, as Word shows it.
            if (!state().hidden)
                paragraph();
        } else if (word == "sect" || word == "page" || word == "row") {
            paragraph();
        } else if (word == "line") {
            if (emitting() && !state().hidden) {
                flush();
                m_output->insertLineBreak();
                m_lineStart = false;
            }
        } else if (word == "tab") {
            if (emitting() && !state().hidden) {
                flush();
                m_output->insertTab();
                m_lineStart = false;
            }
        } else if (word == "cell" || word == "nestcell") {
            if (emitting()) {
                flush();
                m_output->insertTab();
                m_lineStart = false;
            }
        } else if (word == "ftnalt") {
            if (m_inNote)
                m_endnote = true;
        } else if (word == "nesttableprops" && destinationName) {
            // The properties of a nested row end it; its row ends in the text as a row does.
            const bool outerShown = m_ignoredDepth == 0 && m_stack.size() >= 2 && !m_stack.at(m_stack.size() - 2).skip;
            state().nestedRowEnd = outerShown;
        } else if (word == "nestrow") {
            // Ends a row the document shows, inside the nested row's properties or, where a
            // writer leaves those out, in the text.
            if ((state().nestedRowEnd || !skipping()) && m_pendingSkip == 0) {
                flush();
                m_output->insertPar();
                m_lineStart = true;
            }
        } else if (word == "u" && hasParameter) {
            appendUnicode(ushort(parameter < 0 ? parameter + 65536 : parameter));
            m_pendingSkip = state().unicodeSkip;
            return;
        } else if (word == "uc" && hasParameter) {
            state().unicodeSkip = qBound(0, parameter, 16);
        } else if (word == "f" && hasParameter) {
            if (state().fontTable) {
                defineFont(parameter);
            } else {
                flush();
                state().font = parameter;
            }
        } else if (word == "fcharset" && hasParameter) {
            if (Font *font = fontBeingDefined())
                font->charset = parameter;
        } else if (word == "cpg" && hasParameter) {
            if (Font *font = fontBeingDefined())
                font->codePage = parameter;
        } else if (word == "deff" && hasParameter) {
            flush();
            m_defaultFont = parameter;
        } else if (word == "ansicpg" && hasParameter) {
            flush();
            if (QTextCodec *codec = codecForCodePage(parameter))
                m_codec = codec;
        } else if (word == "mac") {
            flush();
            if (QTextCodec *codec = codecForCodePage(10000))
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
        m_lineStart = true;
    }

    // Spaces read right after a group's brace wait in the pending bytes, alone since the brace
    // flushed everything before them: they are text unless a word naming the group follows.
    void dropGroupStartSpaces() { m_pendingBytes.clear(); }

    // A note is read where it is anchored, into a recording of its own, and leaves its number
    // there; its text follows the body. A note where no text is shown, or inside another
    // note, is left out.
    void beginNote()
    {
        flush();
        const bool outerShown = m_ignoredDepth == 0 && m_stack.size() >= 2 && !m_stack.at(m_stack.size() - 2).skip
                && !m_stack.at(m_stack.size() - 2).hidden;
        if (!outerShown || m_inNote) {
            state().skip = true;
            return;
        }
        state().skip = false;
        state().fontTable = false;
        state().note = true;
        m_inNote = true;
        m_endnote = false;
        m_noteText = RecordedRtfOutput();
        m_bodyLineStart = m_lineStart;
        m_output = &m_noteText;
        applyFormat();
    }

    void endNote()
    {
        flush();
        m_inNote = false;
        m_output = m_bodyOutput;
        m_lineStart = m_bodyLineStart;
        m_noteText.trim();
        int number = 0;
        if (m_endnote) {
            m_endnotes.append(m_noteText);
            number = m_footnoteCount + m_endnotes.size();
        } else {
            m_footnotes.append(m_noteText);
            number = ++m_footnotesRead;
        }
        m_pendingText.append(noteMark(number));
    }

    static QString noteMark(int number) { return QStringLiteral("[%1]").arg(number); }

    // After the body and a blank line, each note on a line of its own after its number.
    void writeNotes()
    {
        if (m_footnotes.isEmpty() && m_endnotes.isEmpty())
            return;
        if (!m_lineStart)
            m_output->insertPar();
        m_output->insertPar();
        for (int i = 0; i < m_footnotes.size(); ++i)
            writeNote(i + 1, m_footnotes.at(i), i > 0);
        for (int i = 0; i < m_endnotes.size(); ++i)
            writeNote(m_footnoteCount + i + 1, m_endnotes.at(i), i > 0 || !m_footnotes.isEmpty());
    }

    void writeNote(int number, const RecordedRtfOutput &note, bool afterAnother)
    {
        if (afterAnother)
            m_output->insertPar();
        m_output->setFontBold(false);
        m_output->setFontItalic(false);
        m_output->setFontUnderline(false);
        m_output->appendText(note.holdsText() ? noteMark(number) + QLatin1Char(' ') : noteMark(number));
        note.sendTo(m_output);
    }

    // A control word after \uN stands for the fallback character that \uN replaces.
    void consumeSkippedCharacter()
    {
        if (m_pendingSkip > 0)
            --m_pendingSkip;
    }

    void defineFont(int number)
    {
        m_definedFont = number;
        m_fontName.clear();
        if (m_fonts.size() < maximumFonts || m_fonts.contains(number))
            m_fonts[number] = Font();
    }

    Font *fontBeingDefined()
    {
        if (!state().fontTable)
            return nullptr;
        const auto found = m_fonts.find(m_definedFont);
        return found == m_fonts.end() ? nullptr : &found.value();
    }

    // A font's name runs up to the semicolon that ends its entry.
    void fontNameByte(char byte)
    {
        if (byte == ';') {
            if (Font *font = fontBeingDefined())
                font->name = m_fontName.trimmed();
            m_fontName.clear();
        } else if (m_fontName.size() < maximumFontName) {
            m_fontName.append(byte);
        }
    }

    // The font whose characters are being read, null when the table does not describe it.
    const Font *currentFont()
    {
        const auto found = m_fonts.find(state().font < 0 ? m_defaultFont : state().font);
        if (found == m_fonts.end())
            return nullptr;
        Font &font = found.value();
        if (!font.resolved) {
            font.resolved = true;
            // A symbol font draws its pictures whatever character set a writer gave it.
            font.symbols = SymbolFonts::named(QString::fromLatin1(font.name));
            if (font.symbols != SymbolFonts::Font::None)
                return &font;
            if (font.codePage > 0)
                font.codec = codecForCodePage(font.codePage);
            else if (font.charset == symbolCharset)
                font.unknownSymbols = true;
            else if (const int codePage = (font.charset <= 0 ? codePageOfFontName(font.name) : 0))
                font.codec = codecForCodePage(codePage);
            else if (const int codePage = codePageOfCharset(font.charset))
                font.codec = codecForCodePage(codePage);
        }
        return &font;
    }

    void textByte(char byte)
    {
        if (byte != ' ')
            m_groupStart = false;
        m_destinationName = false;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (shown()) {
            endLoneSurrogate();
            m_pendingBytes.append(byte);
        } else if (skipping() && state().fontTable && m_ignoredDepth == 0) {
            fontNameByte(byte);
        } else if (state().fieldInstruction && m_ignoredDepth == 0 && m_instruction.size() < maximumInstruction) {
            m_instruction.append(byte);
        }
    }

    // The instruction of a field is read only where the field's result would be shown.
    void beginFieldInstruction()
    {
        const bool outerShown = m_ignoredDepth == 0 && m_stack.size() >= 2 && !m_stack.at(m_stack.size() - 2).skip
                && !m_stack.at(m_stack.size() - 2).hidden && !m_stack.at(m_stack.size() - 2).fieldInstruction;
        if (!outerShown)
            return;
        state().fieldInstruction = true;
        m_instruction.clear();
    }

    // Word writes a character inserted from a symbol font as a SYMBOL field, whose result is
    // only the font's picture of it: "SYMBOL code [\f "font"] [\u (a Unicode code)]
    // [\j (a Shift-JIS code)] [\s size] [\h]". The field shows the character instead.
    void insertSymbol()
    {
        static const QRegularExpression symbolField(
                QStringLiteral("^\\s*SYMBOL\\s+(0x[0-9a-f]+|\\d+)((?:\\s+\\\\[a-z](?:\\s+(?:\"[^\"]*\"|[^\\s\\\\]+))?)*)\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression fontSwitch(QStringLiteral("\\\\f\\s+(?:\"([^\"]*)\"|([^\\s\\\\]+))"),
                                                   QRegularExpression::CaseInsensitiveOption);
        const QString instruction = QString::fromLatin1(std::exchange(m_instruction, QByteArray()));
        const QRegularExpressionMatch match = symbolField.match(instruction);
        if (!match.hasMatch() || !shown())
            return;
        bool ok = false;
        const QString number = match.captured(1);
        const uint code = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? number.mid(2).toUInt(&ok, 16)
                                                                                       : number.toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0xFFFF)
            return;
        const QString switches = match.captured(2).toLower();
        const QRegularExpressionMatch font = fontSwitch.match(match.captured(2));
        const SymbolFonts::Font symbols = font.hasMatch()
                ? SymbolFonts::named(font.captured(1).isNull() ? font.captured(2) : font.captured(1))
                : SymbolFonts::Font::None;
        QString character;
        if (switches.contains(QLatin1String("\\j"))) {
            const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
            if (QTextCodec *codec = codecForCodePage(932))
                character = code > 0xFF ? codec->toUnicode(bytes, 2) : codec->toUnicode(bytes + 1, 1);
        } else if (symbols != SymbolFonts::Font::None) {
            character = SymbolFonts::shownCharacter(symbols, code);
        } else if (code >= 0xF000 && code <= 0xF0FF) {
            character = symbolFontCharacter(ushort(code));
        } else if (switches.contains(QLatin1String("\\u")) || code > 0xFF) {
            character = SymbolFonts::shownCharacter(SymbolFonts::Font::None, code);
        } else if (font.hasMatch()) {
            character = QTextCodec::codecForName("windows-1252")->toUnicode(QByteArray(1, char(code)));
        } else {
            character = decodeBytes(QByteArray(1, char(code)));
        }
        flush();
        m_pendingText.append(character);
        state().symbolInserted = true;
    }

    // The plain bytes after a shown one are shown too, up to the next brace, backslash or
    // line end: taken at once rather than a byte at a time.
    void textRun()
    {
        if (m_groupStart || m_pendingSkip > 0 || !shown())
            return;
        const int start = m_pos;
        const int size = m_data.size();
        const char *data = m_data.constData();
        while (m_pos < size && isPlainByte(data[m_pos]))
            ++m_pos;
        m_pendingBytes.append(data + start, m_pos - start);
    }

    void appendChar(QChar c)
    {
        if (!shown())
            return;
        flush();
        m_pendingText.append(c);
    }

    // A high surrogate waits for the low one of its pair; with anything else after it, it
    // stands for a character nobody can read.
    void endLoneSurrogate()
    {
        if (m_highSurrogate == 0)
            return;
        m_highSurrogate = 0;
        m_pendingText.append(QChar(QChar::ReplacementCharacter));
    }

    // A symbol font's character kept in the private-use area becomes what the font draws.
    void appendUnicode(ushort code)
    {
        if (!shown())
            return;
        if (QChar::isLowSurrogate(code)) {
            const ushort high = std::exchange(m_highSurrogate, 0);
            flush();
            if (high != 0) {
                m_pendingText.append(QChar(high));
                m_pendingText.append(QChar(code));
            } else {
                m_pendingText.append(QChar(QChar::ReplacementCharacter));
            }
            return;
        }
        if (QChar::isHighSurrogate(code)) {
            flush();
            m_highSurrogate = code;
            return;
        }
        if (code >= 0xF000 && code <= 0xF0FF) {
            flush();
            m_pendingText.append(symbolFontCharacter(code));
            return;
        }
        appendChar(QChar(code));
    }

    // Word keeps what a symbol font draws at U+F000-U+F0FF, the font's code moved into the
    // private-use area, which means nothing outside that font: it becomes the character the
    // font draws, never a private-use one. Where no symbol font is in force (a list's bullet
    // written without its font), the code is read as Symbol's, the font of Word's bullets.
    QString symbolFontCharacter(ushort code)
    {
        const Font *font = currentFont();
        if (font && font->unknownSymbols)
            return QString(QChar(QChar::ReplacementCharacter));
        const SymbolFonts::Font symbols = font && font->symbols != SymbolFonts::Font::None
                ? font->symbols
                : SymbolFonts::Font::Symbol;
        return SymbolFonts::shownCharacter(symbols, code);
    }

    QString decodeBytes(const QByteArray &bytes)
    {
        const Font *font = currentFont();
        if (font && (font->symbols != SymbolFonts::Font::None || font->unknownSymbols)) {
            QString text;
            for (const char byte : bytes) {
                const uint code = uchar(byte);
                if (code <= 0x20)
                    text += QChar(code);
                else if (font->unknownSymbols)
                    text += QChar(QChar::ReplacementCharacter);
                else
                    text += SymbolFonts::shownCharacter(font->symbols, code);
            }
            return text;
        }
        QTextCodec *codec = font && font->codec ? font->codec : m_codec;
        if (codec != m_tableCodec) {
            m_tableCodec = codec;
            m_table = singleByteCharacters(codec);
        }
        if (m_table.isEmpty())
            return codec->toUnicode(bytes);
        QString text(bytes.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char byte : bytes)
            *out++ = m_table.at(uchar(byte));
        return text;
    }

    void flush()
    {
        endLoneSurrogate();
        if (!m_pendingBytes.isEmpty()) {
            m_pendingText.append(decodeBytes(m_pendingBytes));
            m_pendingBytes.clear();
        }
        removeControlCharacters(m_pendingText);
        if (!m_pendingText.isEmpty()) {
            m_output->appendText(m_pendingText);
            m_pendingText.clear();
            m_lineStart = false;
        }
    }

    // Of the characters below the space, only the tab and line ends are text: the others
    // (bytes of a list's level codes, a writer's stray control bytes) show nothing.
    static void removeControlCharacters(QString &text)
    {
        const auto isControl = [](QChar c) {
            return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
        };
        if (std::any_of(text.cbegin(), text.cend(), isControl))
            text.truncate(int(std::remove_if(text.begin(), text.end(), isControl) - text.begin()));
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isPlainByte(char c)
    {
        return c != '{' && c != '}' && c != '\\' && c != '\r' && c != '\n' && c != '\0';
    }

    const QByteArray &m_data;
    // Where text goes now: the body's output, or the recording of a note.
    AbstractRtfOutput *m_output;
    AbstractRtfOutput *m_bodyOutput;
    // The document's code page, for the bytes of fonts without one of their own.
    QTextCodec *m_codec;
    // The characters of the bytes of the codec last decoded with, when it is a single-byte one.
    QTextCodec *m_tableCodec = nullptr;
    QVector<QChar> m_table;
    QVector<GroupState> m_stack;
    QHash<int, Font> m_fonts;
    QByteArray m_fontName;
    QByteArray m_instruction;
    int m_definedFont = -1;
    int m_defaultFont = 0;
    QByteArray m_pendingBytes;
    QString m_pendingText;
    int m_pos = 0;
    int m_pendingSkip = 0;
    int m_ignoredDepth = 0;
    ushort m_highSurrogate = 0;
    bool m_groupStart = false;
    bool m_ended = false;
    // Whether the output is at the start of a line, where the notes may follow at once.
    bool m_lineStart = true;
    bool m_bodyLineStart = true;
    // The note being read (only one at a time: a note inside a note is left out).
    bool m_inNote = false;
    bool m_endnote = false;
    RecordedRtfOutput m_noteText;
    QVector<RecordedRtfOutput> m_footnotes;
    QVector<RecordedRtfOutput> m_endnotes;
    int m_footnoteCount;
    int m_footnotesRead = 0;
    // Right after "{\*": the next control word names the destination.
    bool m_destinationName = false;
};

// Takes what the reader sends and keeps nothing, for a reading that only counts.
class NoOutput : public AbstractRtfOutput
{
public:
    void appendText(const QString &) override {}
    void insertPar() override {}
    void insertLineBreak() override {}
    void insertTab() override {}
    void setFontBold(bool) override {}
    void setFontItalic(bool) override {}
    void setFontUnderline(bool) override {}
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
    // No more asked for than the file holds: a read of the largest size allowed would set a
    // buffer of that size up for every file.
    QByteArray data = file.read(qMin(file.size(), maximumFileSize) + 1);
    if (data.size() > maximumFileSize || !startsAsRtf(data))
        return false;
    m_fileName = filename;
    m_data = data;
    return true;
}

bool Reader::startsAsRtf(const QByteArray &start)
{
    const QByteArray head = start.left(startLength);
    int at = 0;
    const auto skipSpace = [&] {
        while (at < head.size() && QByteArrayLiteral(" \t\r\n").contains(head.at(at)))
            ++at;
    };
    skipSpace();
    if (at >= head.size() || head.at(at) != '{')
        return false;
    ++at;
    skipSpace();
    return head.mid(at, 4) == "\\rtf";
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
    // Endnotes are numbered after all footnotes: a document that has them is counted first.
    int footnotes = 0;
    if (m_data.contains("\\ftnalt")) {
        NoOutput nothing;
        Parser counting(m_data, &nothing);
        counting.run();
        footnotes = counting.footnotesRead();
    }
    Parser(m_data, output, footnotes).run();
    return true;
}

} // namespace RtfReader
