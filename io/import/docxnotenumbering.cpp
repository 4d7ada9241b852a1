#include "docxnotenumbering.h"

#include "docxnumbering.h"
#include "docxstyles.h"

#include <QXmlStreamReader>

namespace {

// The properties of the footnotes and of the endnotes, by name, as an element gives them.
using Found = std::array<QVector<QPair<QString, QString>>, 2>;

// The footnotePr and endnotePr among the children of the element the reader is at, read up to
// that element's end.
void readNoteSettings(QXmlStreamReader &reader, Found *found)
{
    int depth = 1;
    int kind = -1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = docxNextToken(reader);
        if (token == QXmlStreamReader::EndElement) {
            if (--depth == 1)
                kind = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 2 && reader.name() == QLatin1String("footnotePr"))
            kind = 0;
        else if (depth == 2 && reader.name() == QLatin1String("endnotePr"))
            kind = 1;
        else if (depth == 3 && kind >= 0)
            (*found)[kind].append({reader.name().toString(), docxAttribute(reader.attributes(), QStringLiteral("val"))});
    }
}

} // namespace

DocxNoteNumbering::Settings DocxNoteNumbering::Settings::over(const Settings &base) const
{
    Settings settings = *this;
    if (settings.format.isEmpty())
        settings.format = base.format;
    if (settings.start < 0)
        settings.start = base.start;
    if (!settings.restartSet) {
        settings.restartsEachSection = base.restartsEachSection;
        settings.restartSet = base.restartSet;
    }
    return settings;
}

void DocxNoteNumbering::read(const QByteArray &settings, const QByteArray &document)
{
    m_document = Pair();
    m_sections.clear();
    m_counters = {};
    const auto take = [](const Found &found, Pair *pair) {
        for (int kind = 0; kind < 2; ++kind) {
            Settings &into = (*pair)[kind];
            for (const auto &property : found[kind]) {
                if (property.first == QLatin1String("numFmt") && property.second != QLatin1String("custom")) {
                    // A custom format (a pattern of its own) is not known here: the format
                    // otherwise in force stays.
                    into.format = property.second;
                } else if (property.first == QLatin1String("numStart")) {
                    bool ok = false;
                    const int start = property.second.toInt(&ok);
                    if (ok && start >= 0)
                        into.start = start;
                } else if (property.first == QLatin1String("numRestart")) {
                    into.restartsEachSection = property.second == QLatin1String("eachSect");
                    into.restartSet = true;
                }
            }
        }
    };

    if (!settings.isEmpty()) {
        QXmlStreamReader reader(settings);
        while (!reader.atEnd() && docxNextToken(reader) != QXmlStreamReader::StartElement) {
        }
        Found found;
        if (reader.isStartElement())
            readNoteSettings(reader, &found);
        if (!reader.hasError())
            take(found, &m_document);
    }

    // A section's properties stand at its end: in its last paragraph's properties, or at the
    // end of the body for the last section. Those of a recorded change are not the section's.
    // The open elements, each only as what decides where a section's properties stand.
    enum class Open : char { Body, Paragraph, ParagraphProperties, Other };
    QXmlStreamReader reader(document);
    QVector<Open> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = docxNextToken(reader);
        if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const Open parent = open.value(open.size() - 1, Open::Other);
        const QStringRef name = reader.name();
        if (name == QLatin1String("sectPr")
            && ((parent == Open::ParagraphProperties && open.value(open.size() - 2, Open::Other) == Open::Paragraph)
                || parent == Open::Body)) {
            Found found;
            readNoteSettings(reader, &found);
            m_sections.append(Pair());
            take(found, &m_sections.last());
            continue;
        }
        if (name == QLatin1String("body"))
            open.append(Open::Body);
        else if (name == QLatin1String("p"))
            open.append(Open::Paragraph);
        else if (name == QLatin1String("pPr"))
            open.append(Open::ParagraphProperties);
        else
            open.append(Open::Other);
    }
}

DocxNoteNumbering::Settings DocxNoteNumbering::settings(Kind kind, int section) const
{
    const int index = kind == Kind::Footnote ? 0 : 1;
    Settings defaults;
    defaults.format = kind == Kind::Footnote ? QStringLiteral("decimal") : QStringLiteral("lowerRoman");
    defaults.start = 1;
    const Settings document = m_document[index].over(defaults);
    if (m_sections.isEmpty())
        return document;
    // A section past those found (a document whose sections could not all be read) is the last.
    return m_sections.at(qBound(0, section, m_sections.size() - 1))[index].over(document);
}

QString DocxNoteNumbering::next(Kind kind, int section)
{
    Counter &counter = m_counters[kind == Kind::Footnote ? 0 : 1];
    const Settings shown = settings(kind, section);
    if (!counter.begun)
        counter.value = shown.restartsEachSection ? shown.start : settings(kind, 0).start;
    else if (shown.restartsEachSection && section != counter.section)
        counter.value = shown.start;
    else
        ++counter.value;
    counter.begun = true;
    counter.section = section;
    return DocxNumbering::formatted(shown.format, counter.value);
}
