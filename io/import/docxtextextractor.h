#pragma once

#include <QString>
#include <QStringList>
#include <QHash>
#include <QTextStream>
#include <QVector>
#include <QXmlDefaultHandler>

#include "symbolfonts.h"

// The text of a Word document (.docx) in the stored answer markup: the text of its runs,
// their breaks and tabs, bold, italic and underline from each run's own properties, and
// an empty line after each paragraph. Deleted and moved-away text, field codes and other
// parts' text are left out, and a paragraph whose mark was deleted or moved away runs on into
// the next, as does a drop cap; of alternate content only the choice this reader understands
// is read, else the fallback; symbols (the pictures of the Symbol and Wingdings fonts too) and
// non-breaking hyphens become their characters. A "<" of the text that the markup would read
// as a tag is kept as text (AnswerMarkup::keepLiteral), so the formatting beside it stays; a
// text with such characters and no formatting comes as plain text. One extractor serves one file.
class DOCXTextExtractor : public QXmlDefaultHandler
{
public:
    // Parts larger than this, declared or inflated, are not read.
    static constexpr qint64 maximumPartSize = 32 * 1024 * 1024;

    explicit DOCXTextExtractor(const QString &path);
    ~DOCXTextExtractor() override;

    // Empty when the package has no main document part or its main part is not well-formed
    // XML; refusalReason() then says why.
    QString extract();
    QString refusalReason() const { return m_error; }

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName) override;
    bool characters(const QString &text) override;
    bool startPrefixMapping(const QString &prefix, const QString &uri) override;
    bool endPrefixMapping(const QString &prefix) override;
    bool fatalError(const QXmlParseException &exception) override;

private:
    QString mainPartName(const QByteArray &contentTypes) const;
    QString parent(int up = 1) const;
    bool formatSwitchedOn(const QString &element, const QXmlAttributes &attributes) const;
    void writeContent(const QString &text);
    void flushClosingTags();
    // Whether the element starts content that is not read: a choice of alternate content
    // this reader does not understand, or anything after the one it reads.
    bool skipsAlternate(const QString &namespaceURI, const QString &localName, const QXmlAttributes &attributes);
    bool understands(const QString &requiredPrefixes) const;
    static QString symbolCharacter(const QXmlAttributes &attributes);
    // The run's text with a symbol font's private-use codes as the characters they draw.
    QString runText(const QString &text) const;

    QString m_output;
    QTextStream m_stream;
    QString m_path;
    QString m_documentName;
    QString m_openingTags;
    QString m_closingTags;
    bool m_tagsOpen = false;
    QStringList m_elements;
    // The positions in m_output of the text's "<" characters, ascending.
    QVector<int> m_literalOpenings;
    QString m_error;
    // Namespace prefix -> the namespaces it stands for, innermost last.
    QHash<QString, QStringList> m_prefixes;
    // One entry per open alternate-content element: whether one of its parts was read.
    QVector<bool> m_alternateRead;
    // One entry per open paragraph: whether it runs on into the next without a break.
    QVector<bool> m_paragraphJoins;
    // The symbol font of the run being read.
    SymbolFonts::Font m_runSymbols = SymbolFonts::Font::None;
    // The depth of the element being skipped, counted from it; 0 when reading.
    int m_skipDepth = 0;
};
