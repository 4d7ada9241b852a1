#pragma once

#include <QHash>
#include <QString>

#include <QXmlStreamReader>

// The fonts a run's properties name (w:rFonts) that decide what a symbol font's codes show: the
// font of ASCII text and that of the other Latin characters. An rFonts element sets only the
// fonts it names, so two of them in one run's properties combine, and so do a run's and its
// styles'.
struct DocxFonts
{
    QString ascii;
    QString otherLatin;

    // Takes the fonts one rFonts element names; an empty name names nothing.
    void read(const QString &asciiFont, const QString &otherFont);
    // These fonts where named, the base's elsewhere.
    DocxFonts over(const DocxFonts &base) const;
    // The font the text is drawn in: the ASCII text's, else the other Latin characters'.
    QString shown() const { return ascii.isEmpty() ? otherLatin : ascii; }
};

// The run properties of a Word document that decide what its text shows: bold, italic,
// underline, hidden, raised (superscript), and the fonts (for the symbol fonts). Each is set
// on, set off or not set, so that a run's own properties, its character style, its paragraph's
// style and the document's defaults can be laid over one another.
struct DocxRunFormat
{
    enum class State : signed char { Unset, Off, On };

    State bold = State::Unset;
    State italic = State::Unset;
    State underline = State::Unset;
    State hidden = State::Unset;
    State raised = State::Unset;
    DocxFonts fonts;

    // Takes the property element of that local name (b, i, u, vanish, vertAlign, rFonts) with
    // its attribute values; other elements change nothing.
    void read(const QString &localName, const QString &value, const QString &asciiFont, const QString &otherFont);
    // These properties where set, the base's elsewhere.
    DocxRunFormat over(const DocxRunFormat &base) const;

    bool isOn(State DocxRunFormat::*property) const { return this->*property == State::On; }
    QString font() const { return fonts.shown(); }
};

// The attribute of that local name, whatever its namespace prefix.
QString docxAttribute(const QXmlStreamAttributes &attributes, const QString &localName);

// The reader's next token. A part of a Word package never has a document type declaration,
// whose entities could make a few bytes into any amount of text: one is an error that ends
// the reading.
QXmlStreamReader::TokenType docxNextToken(QXmlStreamReader &reader);

// The styles part of a Word document (styles.xml): the run properties and list numbering that
// paragraph and character styles give, each style with the ones it is based on.
class DocxStyles
{
public:
    struct Numbering
    {
        int numId = -1;
        int level = -1;
    };

    // Nothing known when the part is empty or not well-formed.
    void read(const QByteArray &part);

    QString defaultParagraphStyle() const { return m_defaultParagraphStyle; }
    // The run properties of the document's defaults.
    DocxRunFormat defaults() const { return m_defaults; }
    // The run properties of the style and those it is based on; none for an unknown style.
    DocxRunFormat runFormat(const QString &styleId) const;
    // The list the paragraph style puts its paragraphs in (numId -1 when none).
    Numbering numbering(const QString &styleId) const;

private:
    struct Style
    {
        QString basedOn;
        DocxRunFormat format;
        Numbering numbering;
    };

    QHash<QString, Style> m_styles;
    DocxRunFormat m_defaults;
    QString m_defaultParagraphStyle;
};
