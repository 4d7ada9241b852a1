#include "docxnumbering.h"

#include "docxstyles.h"

#include <QXmlStreamReader>

namespace {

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
    const int repeats = (value - 1) / 26 + 1;
    return QString(repeats, QChar(QLatin1Char('a').unicode() + (value - 1) % 26));
}

} // namespace

void DocxNumbering::read(const QByteArray &part, const DocxStyles &styles)
{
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
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QString name = reader.name().toString();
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
        const int ilvl = docxAttribute(attributes, QStringLiteral("ilvl")).toInt();
        if (name == QLatin1String("abstractNum")) {
            definition = &m_definitions[docxAttribute(attributes, QStringLiteral("abstractNumId")).toInt()];
        } else if (name == QLatin1String("num")) {
            list = &m_lists[docxAttribute(attributes, QStringLiteral("numId")).toInt()];
        } else if (name == QLatin1String("lvl") && (definition || list)) {
            level = &(definition ? definition->levels : list->levels)[ilvl];
        } else if (definition && name == QLatin1String("numStyleLink")) {
            definition->styleLink = value;
        } else if (list && name == QLatin1String("abstractNumId")) {
            list->definition = value.toInt();
        } else if (list && name == QLatin1String("lvlOverride")) {
            overriddenLevel = ilvl;
        } else if (list && overriddenLevel >= 0 && name == QLatin1String("startOverride")) {
            list->startOverrides.insert(overriddenLevel, value.toInt());
        } else if (level && name == QLatin1String("start")) {
            level->start = value.toInt();
        } else if (level && name == QLatin1String("numFmt") && value != QLatin1String("custom")) {
            // A custom format comes with a standard one as the fallback, which is taken.
            level->format = value;
        } else if (level && name == QLatin1String("lvlText")) {
            level->text = value;
        } else if (level && name == QLatin1String("suff")) {
            level->suffix = value;
        } else if (level && name == QLatin1String("lvlRestart")) {
            level->restartAfter = value.toInt();
        } else if (level && name == QLatin1String("isLgl")) {
            level->legal = value.isEmpty() || (value != QLatin1String("0") && value != QLatin1String("false"));
        }
    }
    if (reader.hasError()) {
        m_definitions.clear();
        m_lists.clear();
    }
    for (List &list : m_lists) {
        const QString link = m_definitions.value(list.definition).styleLink;
        if (link.isEmpty())
            continue;
        const int styleList = styles.numbering(link).numId;
        const int linked = m_lists.value(styleList).definition;
        // The definition that holds the levels; the lists of the style count on with it.
        if (styleList != -1 && m_definitions.contains(linked) && m_definitions.value(linked).styleLink.isEmpty())
            list.definition = linked;
    }
}

DocxNumbering::Level DocxNumbering::level(const List &list, int level) const
{
    if (list.levels.contains(level))
        return list.levels.value(level);
    return m_definitions.value(list.definition).levels.value(level);
}

QString DocxNumbering::formatted(const QString &format, int value)
{
    if (value > 0 && value < 4000 && format == QLatin1String("lowerRoman"))
        return roman(value);
    if (value > 0 && value < 4000 && format == QLatin1String("upperRoman"))
        return roman(value).toUpper();
    if (value > 0 && value < 780 && format == QLatin1String("lowerLetter"))
        return letters(value);
    if (value > 0 && value < 780 && format == QLatin1String("upperLetter"))
        return letters(value).toUpper();
    if (format == QLatin1String("decimalZero") && value >= 0 && value < 10)
        return QLatin1Char('0') + QString::number(value);
    if (format == QLatin1String("none"))
        return QString();
    // Decimal, and the formats of other scripts, which show at least the number.
    return QString::number(value);
}

QString DocxNumbering::nextLabel(int numId, int ilvl)
{
    if (!m_lists.contains(numId) || ilvl < 0 || ilvl >= levelCount)
        return QString();
    const List &list = m_lists[numId];
    if (!m_definitions.contains(list.definition) && list.levels.isEmpty())
        return QString();
    Counter &counter = m_counters[list.definition];
    if (!m_listsBegun.contains(numId)) {
        // A list that restarts its definition's numbering does so where it begins.
        m_listsBegun.insert(numId);
        for (auto override = list.startOverrides.cbegin(); override != list.startOverrides.cend(); ++override) {
            if (override.key() < 0 || override.key() >= levelCount)
                continue;
            counter.current[override.key()] = override.value() - 1;
            counter.used[override.key()] = true;
        }
    }
    const Level current = level(list, ilvl);
    counter.current[ilvl] = counter.used[ilvl] ? counter.current[ilvl] + 1 : current.start;
    counter.used[ilvl] = true;
    for (int lower = ilvl + 1; lower < levelCount; ++lower) {
        const int restartAfter = level(list, lower).restartAfter;
        if (restartAfter < 0 || (restartAfter > 0 && ilvl <= restartAfter - 1))
            counter.used[lower] = false;
    }

    QString label;
    if (current.format == QLatin1String("bullet")) {
        label = QString(QChar(0x2022));
    } else {
        const QString &text = current.text;
        for (int i = 0; i < text.size(); ++i) {
            const int referenced =
                    i + 1 < text.size() && text.at(i) == QLatin1Char('%') ? text.at(i + 1).digitValue() - 1 : -1;
            if (referenced < 0 || referenced >= levelCount) {
                label += text.at(i);
                continue;
            }
            const Level shown = level(list, referenced);
            const int value = counter.used[referenced] ? counter.current[referenced] : shown.start;
            label += formatted(current.legal ? QStringLiteral("decimal") : shown.format, value);
            ++i;
        }
    }
    if (label.isEmpty())
        return QString();
    if (current.suffix == QLatin1String("space"))
        return label + QLatin1Char(' ');
    if (current.suffix == QLatin1String("nothing"))
        return label;
    return label + QLatin1Char('\t');
}
