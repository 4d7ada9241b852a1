/*
 * Reads a Word numbering part into list definitions and lists, then turns each numbered paragraph
 * into its label. read fills m_definitions and m_lists and points a list whose definition only
 * links a list style at the definition that style's list uses. It also clears the counters, so it
 * must run before any nextLabel call. nextLabel keeps one Counter per definition in m_counters,
 * shared by every list using that definition, and looks up each level through level(). formatted
 * and the helpers above it render one number in one of Word's formats.
 */
#include "docxnumbering.h"

#include "docxstyles.h"

#include "symbolfonts.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Greedy conversion: each numeral is taken as often as it still fits, largest first. For example,
// 1994 gives m, cm, xc, iv, so "mcmxciv". formatted only calls it for 1 to 3999, so the result is
// never empty.
QString roman(int value)
{
    static const struct {
        int value;
        const char *digits;
    } numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                    {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},   {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto &numeral : numerals) {
        for (; value >= numeral.value; value -= numeral.value)
            text += QLatin1String(numeral.digits);
    }
    return text;
}

// Word's letters: a to z, then aa to zz, then aaa...
QString letters(int value)
{
    // The value must be at least 1. For example, 28 gives repeats 27/26+1 = 2 and letter index
    // 27%26 = 1, so "bb". formatted keeps the value below 780, so there are at most 30 repeats.
    const int repeats = (value - 1) / 26 + 1;
    return QString(repeats, QChar(QLatin1Char('a').unicode() + (value - 1) % 26));
}

// Word's English number words: "twenty-one", "one hundred five", "two thousand".
QString cardinalWords(int value)
{
    static const char *const ones[] = {"zero",    "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char *const tens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    // Thousands recurse on the quotient and the remainder, so 21005 gives "twenty-one thousand
    // five". formatted keeps values below a million, so the quotient stays below 1000.
    if (value >= 1000) {
        const QString thousands = cardinalWords(value / 1000) + QLatin1String(" thousand");
        return value % 1000 ? thousands + QLatin1Char(' ') + cardinalWords(value % 1000) : thousands;
    }
    if (value >= 100) {
        // Here the value is 100 to 999, so value/100 indexes ones at 1 to 9.
        const QString hundreds = QLatin1String(ones[value / 100]) + QLatin1String(" hundred");
        return value % 100 ? hundreds + QLatin1Char(' ') + cardinalWords(value % 100) : hundreds;
    }
    if (value < 20)
        return QLatin1String(ones[value]);
    // Here the value is 20 to 99, and tens starts at twenty. For example, 47 gives tens[2] and
    // ones[7], so "forty-seven".
    const QString ten = QLatin1String(tens[value / 10 - 2]);
    return value % 10 ? ten + QLatin1Char('-') + QLatin1String(ones[value % 10]) : ten;
}

// The ordinal of the number words: only the last word changes ("twenty-first", "one hundredth").
QString ordinalWords(int value)
{
    const QString cardinal = cardinalWords(value);
    // The last word starts after the last space or hyphen. When there is neither, both searches
    // give -1 and wordStart is 0. For example, "twenty-one" has its hyphen at 6, so wordStart is 7
    // and the result is "twenty-first".
    const int wordStart = std::max(cardinal.lastIndexOf(QLatin1Char(' ')), cardinal.lastIndexOf(QLatin1Char('-'))) + 1;
    const QString last = cardinal.mid(wordStart);
    static const QHash<QString, QString> irregular = {
            {QStringLiteral("one"), QStringLiteral("first")},   {QStringLiteral("two"), QStringLiteral("second")},
            {QStringLiteral("three"), QStringLiteral("third")}, {QStringLiteral("five"), QStringLiteral("fifth")},
            {QStringLiteral("eight"), QStringLiteral("eighth")}, {QStringLiteral("nine"), QStringLiteral("ninth")},
            {QStringLiteral("twelve"), QStringLiteral("twelfth")}};
    QString ordinal = irregular.value(last);
    // Regular words take "th", and words ending in y take "ieth": "four" gives "fourth", "twenty"
    // gives "twentieth".
    if (ordinal.isEmpty())
        ordinal = last.endsWith(QLatin1Char('y')) ? last.left(last.size() - 1) + QLatin1String("ieth")
                                                  : last + QLatin1String("th");
    return cardinal.left(wordStart) + ordinal;
}

// Only the first character is upper-cased, so "twenty-one" becomes "Twenty-one".
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString ordinalSuffix(int value)
{
    // The last two digits come first, so 112 takes "th" rather than the "nd" its last digit would
    // give.
    if (value % 100 >= 11 && value % 100 <= 13)
        return QStringLiteral("th");
    switch (value % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

// Each decimal digit as the character of that digit in a run of characters starting at zero.
QString digitsFrom(int value, const QVector<uint> &zeroToNine)
{
    QString text;
    // Callers pass only non-negative values, so every character is a digit and indexes the table
    // at 0 to 9. For example, 42 takes entries 4 and 2.
    for (const QChar digit : QString::number(value)) {
        const uint code = zeroToNine.at(digit.digitValue());
        text += QString::fromUcs4(&code, 1);
    }
    return text;
}

// The characters of a number in a circle, parentheses or with a full stop, where one exists.
QString enclosed(const QString &format, int value)
{
    // A code of 0 means the value has no character in this format. Each range is a run of
    // consecutive code points, so value 25 in a circle gives 0x3251 + 4.
    uint code = 0;
    if (format == QLatin1String("decimalEnclosedCircle") || format == QLatin1String("decimalEnclosedCircleChinese")) {
        if (value == 0)
            code = 0x24EA;
        else if (value >= 1 && value <= 20)
            code = 0x2460 + uint(value) - 1;
        else if (value >= 21 && value <= 35)
            code = 0x3251 + uint(value) - 21;
        else if (value >= 36 && value <= 50)
            code = 0x32B1 + uint(value) - 36;
    } else if (format == QLatin1String("decimalEnclosedFullstop") && value >= 1 && value <= 20) {
        code = 0x2488 + uint(value) - 1;
    } else if (format == QLatin1String("decimalEnclosedParen") && value >= 1 && value <= 20) {
        code = 0x2474 + uint(value) - 1;
    }
    // An empty string tells formatted to fall back to decimal.
    return code ? QString::fromUcs4(&code, 1) : QString();
}

} // namespace

void DocxNumbering::read(const QByteArray &part, const DocxStyles &styles)
{
    // All state is cleared, counters and begun lists included, so a second read counts from the
    // beginning again.
    m_definitions.clear();
    m_lists.clear();
    m_counters.clear();
    m_listsBegun.clear();
    if (part.isEmpty())
        return;
    QXmlStreamReader reader(part);
    Definition *definition = nullptr;
    List *list = nullptr;
    Level *level = nullptr;
    int overriddenLevel = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = docxNextToken(reader);
        const QString name = reader.name().toString();
        // An end tag drops the pointer of the element it closes, so a child such as start is only
        // taken while its lvl is open.
        if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("abstractNum"))
                definition = nullptr;
            else if (name == QLatin1String("num"))
                list = nullptr;
            else if (name == QLatin1String("lvl"))
                level = nullptr;
            else if (name == QLatin1String("lvlOverride"))
                overriddenLevel = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString value = docxAttribute(attributes, QStringLiteral("val"));
        // Read for every element but used only by lvl and lvlOverride; a missing attribute gives
        // 0.
        const int ilvl = docxAttribute(attributes, QStringLiteral("ilvl")).toInt();
        if (name == QLatin1String("abstractNum")) {
            // operator[] creates the entry, so an abstractNum without levels still exists; a
            // missing id becomes key 0.
            definition = &m_definitions[docxAttribute(attributes, QStringLiteral("abstractNumId")).toInt()];
        } else if (name == QLatin1String("num")) {
            list = &m_lists[docxAttribute(attributes, QStringLiteral("numId")).toInt()];
        } else if (name == QLatin1String("lvl") && (definition || list)) {
            // The definition's levels are used when a definition is open; inside a num alone, the
            // level belongs to the list.
            level = &(definition ? definition->levels : list->levels)[ilvl];
        } else if (definition && name == QLatin1String("numStyleLink")) {
            definition->styleLink = value;
        } else if (list && name == QLatin1String("abstractNumId")) {
            list->definition = value.toInt();
        } else if (list && name == QLatin1String("lvlOverride")) {
            // Stays set until the lvlOverride's end tag, so a startOverride applies only to its
            // own lvlOverride.
            overriddenLevel = ilvl;
        } else if (list && overriddenLevel >= 0 && name == QLatin1String("startOverride")) {
            // insert replaces an earlier override of the same level.
            list->startOverrides.insert(overriddenLevel, value.toInt());
        } else if (level && name == QLatin1String("start")) {
            level->start = value.toInt();
        } else if (level && name == QLatin1String("numFmt") && value != QLatin1String("custom")) {
            // A custom format comes with a standard one as the fallback, which is taken.
            level->format = value;
        } else if (level && name == QLatin1String("lvlText")) {
            // Cut so that nextLabel's work on the text stays bounded, whatever the part holds.
            level->text = value.left(maximumLevelTextLength);
        } else if (level && name == QLatin1String("suff")) {
            level->suffix = value;
        } else if (level && name == QLatin1String("lvlRestart")) {
            level->restartAfter = value.toInt();
        } else if (level && name == QLatin1String("rFonts")) {
            level->fonts.read(docxAttribute(attributes, QStringLiteral("ascii")),
                              docxAttribute(attributes, QStringLiteral("hAnsi")));
        } else if (level && name == QLatin1String("isLgl")) {
            // An isLgl without val counts as on; only "0" and "false" turn it off.
            level->legal = value.isEmpty() || (value != QLatin1String("0") && value != QLatin1String("false"));
        }
    }
    // A part that fails to parse leaves nothing numbered, and the link pass below then has nothing
    // to do.
    if (reader.hasError()) {
        m_definitions.clear();
        m_lists.clear();
    }
    // A definition with numStyleLink names a list style, and that style's numId names the list
    // whose definition holds the levels. For example: list 5 uses definition 2, which links style
    // S; S gives numId 7; list 7's definition 3 has no link. List 5 then uses definition 3 and
    // shares its counter.
    for (List &list : m_lists) {
        const QString link = m_definitions.value(list.definition).styleLink;
        if (link.isEmpty())
            continue;
        const int styleList = styles.numbering(link).numId;
        // value() of an unknown numId gives a List with definition -1, which the contains check
        // below rejects.
        const int linked = m_lists.value(styleList).definition;
        // The definition that holds the levels; the lists of the style count on with it.
        if (styleList != -1 && m_definitions.contains(linked) && m_definitions.value(linked).styleLink.isEmpty())
            list.definition = linked;
    }
}

DocxNumbering::Level DocxNumbering::level(const List &list, int level) const
{
    // The list's own level is taken whole when it has one, otherwise the definition's. A level
    // found in neither is a default Level: start 0, decimal, empty text.
    Level shown = list.levels.contains(level) ? list.levels.value(level)
                                              : m_definitions.value(list.definition).levels.value(level);
    // Only the start changes; the override keeps the rest of the level.
    if (list.startOverrides.contains(level))
        shown.start = list.startOverrides.value(level);
    return shown;
}

QString DocxNumbering::formatted(const QString &format, int value)
{
    // Checks run in order and the first match wins. Each range gate keeps a helper within the
    // input it handles; anything else falls through to decimal.
    if (value > 0 && value < 4000 && format == QLatin1String("lowerRoman"))
        return roman(value);
    if (value > 0 && value < 4000 && format == QLatin1String("upperRoman"))
        return roman(value).toUpper();
    if (value > 0 && value < 780 && format == QLatin1String("lowerLetter"))
        return letters(value);
    if (value > 0 && value < 780 && format == QLatin1String("upperLetter"))
        return letters(value).toUpper();
    // Pads only 0 to 9: 7 gives "07", while 12 reaches the final decimal as "12".
    if (format == QLatin1String("decimalZero") && value >= 0 && value < 10)
        return QLatin1Char('0') + QString::number(value);
    if (format == QLatin1String("none"))
        return QString();
    // For example, 22 gives "22nd" and 113 gives "113th".
    if (format == QLatin1String("ordinal") && value >= 0)
        return QString::number(value) + ordinalSuffix(value);
    if (value >= 0 && value < 1000000) {
        if (format == QLatin1String("cardinalText"))
            return capitalized(cardinalWords(value));
        if (format == QLatin1String("ordinalText"))
            return capitalized(ordinalWords(value));
    }
    // Only non-negative values, since digitsFrom indexes its table by each character's digit value
    // and a minus sign has none.
    if (value >= 0 && (format == QLatin1String("decimalFullWidth") || format == QLatin1String("decimalFullWidth2")))
        return digitsFrom(value, {0xFF10, 0xFF11, 0xFF12, 0xFF13, 0xFF14, 0xFF15, 0xFF16, 0xFF17, 0xFF18, 0xFF19});
    if (value >= 0 && format == QLatin1String("ideographDigital"))
        return digitsFrom(value, {0x3007, 0x4E00, 0x4E8C, 0x4E09, 0x56DB, 0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D});
    if (value > 0 && value <= 1000 && format == QLatin1String("chicago")) {
        // *, †, ‡, §, then each doubled, tripled...
        static const QChar marks[] = {QLatin1Char('*'), QChar(0x2020), QChar(0x2021), QChar(0x00A7)};
        // For example, 6 gives (5)/4+1 = 2 copies of marks[1], so two daggers. The cap of 1000
        // bounds the label at 250 marks.
        return QString((value - 1) / 4 + 1, marks[(value - 1) % 4]);
    }
    const QString enclosedValue = enclosed(format, value);
    if (!enclosedValue.isEmpty())
        return enclosedValue;
    // Decimal, and the formats of other scripts, which show at least the number.
    return QString::number(value);
}

QString DocxNumbering::shownCharacter(const Level &level, QChar c)
{
    // Characters outside the private-use area pass unchanged.
    if (!SymbolFonts::isPrivateUse(c.unicode()))
        return QString(c);
    // A symbol font's character is kept at that font's private-use code.
    if (level.format == QLatin1String("bullet"))
        return SymbolFonts::shownBullet(level.fonts.shown(), c.unicode());
    return SymbolFonts::shownCharacter(level.fonts.shown(), c.unicode());
}

QString DocxNumbering::nextLabel(int numId, int ilvl)
{
    // The level indexes Counter vectors of levelCount entries, so it must lie in 0 to 8.
    if (!m_lists.contains(numId) || ilvl < 0 || ilvl >= levelCount)
        return QString();
    const List &list = m_lists[numId];
    // A list with an unknown definition but levels of its own still counts.
    if (!m_definitions.contains(list.definition) && list.levels.isEmpty())
        return QString();
    // operator[] creates a zeroed counter on first use. Lists of one definition continue each
    // other's numbers: after list 1 shows 1 and 2, list 2 shows 3.
    Counter &counter = m_counters[list.definition];
    if (!m_listsBegun.contains(numId)) {
        // A list that restarts its definition's numbering does so where it begins.
        m_listsBegun.insert(numId);
        for (auto override = list.startOverrides.cbegin(); override != list.startOverrides.cend(); ++override) {
            // max guards a negative override key. An override at level 1 marks levels 1 to 8
            // unused, so each shows its start next.
            for (int restarted = std::max(override.key(), 0); restarted < levelCount; ++restarted)
                counter.used[restarted] = false;
        }
    }
    // A level above that was skipped counts as numbered once, at its start.
    for (int upper = 0; upper < ilvl; ++upper) {
        // For example, a first paragraph at level 2 with all starts at 1 sets levels 0 and 1 to 1,
        // so "%1.%2.%3" reads "1.1.1".
        if (!counter.used[upper]) {
            counter.current[upper] = level(list, upper).start;
            counter.used[upper] = true;
        }
    }
    const Level current = level(list, ilvl);
    // The first use of a level takes its start; each later one adds one.
    counter.current[ilvl] = counter.used[ilvl] ? counter.current[ilvl] + 1 : current.start;
    counter.used[ilvl] = true;
    for (int lower = ilvl + 1; lower < levelCount; ++lower) {
        const int restartAfter = level(list, lower).restartAfter;
        // restartAfter -1 resets after any level above, and 0 never resets. A positive n resets
        // when the numbered level is at most n-1. For example, level 3 with restartAfter 2 resets
        // after levels 0 and 1 but not level 2.
        if (restartAfter < 0 || (restartAfter > 0 && ilvl <= restartAfter - 1))
            counter.used[lower] = false;
    }

    QString label;
    // Bullet text has no number references: each character is shown as its font draws it.
    if (current.format == QLatin1String("bullet")) {
        for (const QChar c : current.text.left(maximumLabelLength))
            label += shownCharacter(current, c);
    } else {
        const QString &text = current.text;
        for (int i = 0; i < text.size() && label.size() < maximumLabelLength; ++i) {
            // "%n" with n from 1 to 9 refers to level n-1. Anything else, "%0" or "%a", gives a
            // negative value and is shown as written. For example, "%1.%2)" with counters 2 and 3
            // in decimal gives "2.3)".
            const int referenced =
                    i + 1 < text.size() && text.at(i) == QLatin1Char('%') ? text.at(i + 1).digitValue() - 1 : -1;
            if (referenced < 0 || referenced >= levelCount) {
                label += shownCharacter(current, text.at(i));
                continue;
            }
            // A level below this one not numbered yet shows its start.
            const Level shown = level(list, referenced);
            const int value = counter.used[referenced] ? counter.current[referenced] : shown.start;
            // isLgl forces decimal for every referenced level, so an upperRoman level at 2 shows
            // "2.1" rather than "II.1".
            label += formatted(current.legal ? QStringLiteral("decimal") : shown.format, value);
            // Skips the digit just used.
            ++i;
        }
        // A single formatted number can run past the room left, so the label is cut after the
        // loop.
        label.truncate(maximumLabelLength);
    }
    // An empty label, from format none or empty text, also gets no suffix.
    if (label.isEmpty())
        return QString();
    // Any suff other than space or nothing, a missing one included, ends the label with a tab.
    if (current.suffix == QLatin1String("space"))
        return label + QLatin1Char(' ');
    if (current.suffix == QLatin1String("nothing"))
        return label;
    return label + QLatin1Char('\t');
}
