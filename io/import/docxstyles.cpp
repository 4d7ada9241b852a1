/*
 * Parses a Word styles part into each style's run format and list numbering, and resolves a style
 * through its basedOn chain. docxNextToken and docxAttribute are the reading helpers the numbering
 * reader uses too. DocxFonts and DocxRunFormat read property elements into three-state values and
 * lay one format over another with over(), the nearer value winning. DocxStyles::read fills the
 * style table; runFormat and numbering then walk basedOn links from the named style, stopping at
 * maximumStyleDepth.
 */
#include "docxstyles.h"

#include <QXmlStreamReader>

namespace {

// A style based on itself, or a longer chain than any real document has, ends here.
constexpr int maximumStyleDepth = 32;

bool switchedOn(const QString &localName, const QString &value)
{
    // Compared trimmed and lower-cased, so "Off" and " false " are off. An empty val, as in
    // <w:b/>, is on.
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off"))
        return false;
    // Underline alone also treats "none" as off.
    return !(localName == QLatin1String("u") && v == QLatin1String("none"));
}

} // namespace

QString docxAttribute(const QXmlStreamAttributes &attributes, const QString &localName)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        // Matches the local name only and takes the first match; a missing attribute gives an
        // empty string, which toInt turns into 0.
        if (attribute.name() == localName)
            return attribute.value().toString();
    }
    return QString();
}

QXmlStreamReader::TokenType docxNextToken(QXmlStreamReader &reader)
{
    const QXmlStreamReader::TokenType token = reader.readNext();
    // raiseError makes atEnd and hasError true, so the callers' loops stop and their error
    // branches drop what was read.
    if (token == QXmlStreamReader::DTD)
        reader.raiseError(QStringLiteral("A document type declaration in a part of a Word package"));
    // tokenType() is read again after a possible raiseError, so a DTD comes back as the error
    // rather than as a DTD token.
    return reader.tokenType();
}

void DocxFonts::read(const QString &asciiFont, const QString &otherFont)
{
    // A later rFonts often names only another script's font (w:cs, w:eastAsia): the Latin
    // fonts named before stay.
    if (!asciiFont.isEmpty())
        ascii = asciiFont;
    if (!otherFont.isEmpty())
        otherLatin = otherFont;
}

DocxFonts DocxFonts::over(const DocxFonts &base) const
{
    // Field by field: this {"Symbol", ""} over base {"Arial", "Arial"} gives {"Symbol", "Arial"}.
    return {ascii.isEmpty() ? base.ascii : ascii, otherLatin.isEmpty() ? base.otherLatin : otherLatin};
}

void DocxRunFormat::read(const QString &localName, const QString &value, const QString &asciiFont,
                         const QString &otherFont)
{
    // A pointer to member picks one of the four on/off properties, so they share the switchedOn
    // step; vertAlign and rFonts are set directly.
    State DocxRunFormat::*property = nullptr;
    if (localName == QLatin1String("b"))
        property = &DocxRunFormat::bold;
    else if (localName == QLatin1String("i"))
        property = &DocxRunFormat::italic;
    else if (localName == QLatin1String("u"))
        property = &DocxRunFormat::underline;
    else if (localName == QLatin1String("vanish"))
        property = &DocxRunFormat::hidden;
    else if (localName == QLatin1String("vertAlign"))
        raised = value.trimmed() == QLatin1String("superscript") ? State::On : State::Off;
    else if (localName == QLatin1String("rFonts"))
        fonts.read(asciiFont, otherFont);
    if (property)
        this->*property = switchedOn(localName, value) ? State::On : State::Off;
}

DocxRunFormat DocxRunFormat::over(const DocxRunFormat &base) const
{
    // Starts from the base and overwrites each property this format sets; an Unset one keeps the
    // base's value.
    DocxRunFormat result = base;
    for (State DocxRunFormat::*property : {&DocxRunFormat::bold, &DocxRunFormat::italic, &DocxRunFormat::underline,
                                           &DocxRunFormat::hidden, &DocxRunFormat::raised}) {
        if (this->*property != State::Unset)
            result.*property = this->*property;
    }
    result.fonts = fonts.over(base.fonts);
    return result;
}

void DocxStyles::read(const QByteArray &part)
{
    // Cleared first, so reading an empty part leaves nothing from an earlier read.
    m_styles.clear();
    m_defaults = DocxRunFormat();
    m_defaultParagraphStyle.clear();
    if (part.isEmpty())
        return;
    QXmlStreamReader reader(part);
    Style *style = nullptr;
    bool inDefaults = false;
    bool inRunProperties = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = docxNextToken(reader);
        const QString name = reader.name().toString();
        if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("style"))
                style = nullptr;
            else if (name == QLatin1String("docDefaults"))
                inDefaults = false;
            else if (name == QLatin1String("rPr"))
                inRunProperties = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString value = docxAttribute(attributes, QStringLiteral("val"));
        if (name == QLatin1String("style")) {
            const QString id = docxAttribute(attributes, QStringLiteral("styleId"));
            const QString type = docxAttribute(attributes, QStringLiteral("type"));
            // operator[] merges a repeated styleId into one entry.
            style = &m_styles[id];
            const QString isDefault = docxAttribute(attributes, QStringLiteral("default"));
            // Only a paragraph style marked default; when several are marked, the last one wins.
            if (type == QLatin1String("paragraph") && (isDefault == QLatin1String("1") || isDefault == QLatin1String("true")))
                m_defaultParagraphStyle = id;
        } else if (name == QLatin1String("docDefaults")) {
            inDefaults = true;
        } else if (name == QLatin1String("rPr")) {
            inRunProperties = true;
        } else if (inRunProperties && (style || inDefaults)) {
            // Run properties inside a style go to that style; those in docDefaults go to the
            // document's defaults.
            DocxRunFormat &format = style ? style->format : m_defaults;
            format.read(name, value, docxAttribute(attributes, QStringLiteral("ascii")),
                        docxAttribute(attributes, QStringLiteral("hAnsi")));
        } else if (style && name == QLatin1String("basedOn")) {
            style->basedOn = value;
        } else if (style && name == QLatin1String("numId")) {
            style->numbering.numId = value.toInt();
        } else if (style && name == QLatin1String("ilvl")) {
            style->numbering.level = value.toInt();
        }
    }
    // A part that fails to parse leaves no styles, defaults or default style.
    if (reader.hasError()) {
        m_styles.clear();
        m_defaults = DocxRunFormat();
        m_defaultParagraphStyle.clear();
    }
}

DocxRunFormat DocxStyles::runFormat(const QString &styleId) const
{
    DocxRunFormat format;
    QString id = styleId;
    // Stops at an unknown id or after 32 steps, so a chain such as A based on B based on A ends.
    for (int depth = 0; depth < maximumStyleDepth && m_styles.contains(id); ++depth) {
        const Style &style = m_styles[id];
        // The nearer style wins over the ones it is based on.
        format = format.over(style.format);
        id = style.basedOn;
    }
    return format;
}

DocxStyles::Numbering DocxStyles::numbering(const QString &styleId) const
{
    Numbering numbering;
    QString id = styleId;
    for (int depth = 0; depth < maximumStyleDepth && m_styles.contains(id); ++depth) {
        const Style &style = m_styles[id];
        // Each field takes the first value set along the chain on its own, so numId can come from
        // a style and level from its base.
        if (numbering.numId < 0)
            numbering.numId = style.numbering.numId;
        if (numbering.level < 0)
            numbering.level = style.numbering.level;
        id = style.basedOn;
    }
    return numbering;
}
