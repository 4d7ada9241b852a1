#pragma once

#include <QString>
#include <QStringList>
#include <QHash>
#include <QSet>
#include <QVector>
#include <QXmlDefaultHandler>

#include "docxnotenumbering.h"
#include "docxnumbering.h"
#include "docxstyles.h"
#include "symbolfonts.h"

#include <QMap>
#include <QPair>

class QZipReader;

// The text of a Word document (.docx) in the stored answer markup, as Word shows it: the text of
// its runs, their breaks and tabs, bold, italic and underline from each run's own properties, its
// character style and its paragraph's style (with the styles they are based on), each list
// paragraph's number or bullet before its text, and an empty line after each paragraph.
// Neighbouring runs of the same format share one pair of tags, so no word is cut by markup. Each
// footnote and endnote is marked where it is anchored with its number as Word shows it ("[1]",
// "[2]"... for footnotes, "[i]", "[ii]"... for endnotes, unless the document or its section sets
// another format, DocxNoteNumbering), and its text follows the body as a paragraph opening with the
// same mark, the footnotes before the endnotes; a note with a mark of its own ("*", or a symbol:
// what its reference holds or its run holds after it, else a raised run right after, never the
// body's next words) keeps that mark and is not counted. Hidden, deleted and moved-away text, field
// codes, phonetic guides (ruby) and headers and footers are left out, and a paragraph whose mark
// was hidden, deleted or moved away runs on into the next one of its table cell, text box, note or
// body, as does a drop cap (the last paragraph of a cell stays apart from the next cell); of
// alternate content only the first choice this reader understands is read, else the fallback, and
// what it holds belongs to the run or paragraph around it (Word's emoji: a symbol choice,
// w16se:symEx, with the character as text in the fallback); symbols (the pictures of the symbol
// fonts too, SymbolFonts; in a text font, that font's own character) and non-breaking hyphens
// become their characters, and no private-use code point is kept for a symbol. A "<" of the text
// that the markup would read as a tag is kept as text (AnswerMarkup::keepLiteral), so the
// formatting beside it stays; a text with such characters and no formatting comes as plain text.
// The main part is the one the package's relationships name (a document or a template, with or
// without macros). A text longer than a source's text can be (QuestionAnswer::maximumShownLength)
// is refused as soon as its reading passes that length, and so is a document with a document type
// declaration, which no Word package has, in any part this reader reads. One extractor serves one
// file.
class DOCXTextExtractor : public QXmlDefaultHandler
{
public:
    // Parts larger than this, declared or inflated, are not read.
    static constexpr qint64 maximumPartSize = 32 * 1024 * 1024;

    explicit DOCXTextExtractor(const QString &path);
    ~DOCXTextExtractor() override;

    // Empty when the package has no main document part, its main part is not well-formed
    // XML, a part it reads has a document type declaration or its text is too long;
    // refusalReason() then says why.
    QString extract();
    QString refusalReason() const { return m_error; }
    // Whether the document was refused because its text would be longer than a source's text
    // can be.
    bool textTooLong() const { return m_textTooLong; }

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName) override;
    bool characters(const QString &text) override;
    bool startPrefixMapping(const QString &prefix, const QString &uri) override;
    bool endPrefixMapping(const QString &prefix) override;
    bool fatalError(const QXmlParseException &exception) override;
    bool startDTD(const QString &name, const QString &publicId, const QString &systemId) override;

private:
    // A paragraph being read; paragraphs nest (a text box's inside a run of its paragraph).
    struct Paragraph
    {
        // Runs on into the next paragraph without a break.
        bool joins = false;
        QString style;
        int numId = -1;
        int level = -1;
        // Whether its style, format and label are known (its content began).
        bool begun = false;
        // The run properties its style gives.
        DocxRunFormat format;
        // The list label still to be written before its first text.
        QString label;
        // Its properties end a section of the document.
        bool endsSection = false;
    };
    // A run being read; runs nest too (the base text of a phonetic guide).
    struct Run
    {
        DocxRunFormat direct;
        QString style;
        DocxRunFormat format;
    };
    enum class NoteKind { Footnote, Endnote };
    struct Note
    {
        QString content;
        QVector<int> literalOpenings;
    };
    // Where a note is marked: its place among the notes of its kind, and the mark shown
    // ("[2]", or the note's own mark).
    struct NoteMark
    {
        int order = 0;
        QString label;
    };
    enum class Part { Body, Footnotes, Endnotes };

    QString mainPartName(const QZipReader &zip);
    // The part, bounded as boundedPart() bounds it; notes a document type declaration in it.
    QByteArray readPart(const QZipReader &zip, const QString &name);
    // The package's part that the main part refers to with a relationship of that type
    // ("styles", "numbering", "footnotes", "endnotes"); empty when there is none.
    QString relatedPartName(const QByteArray &relationships, const QString &type) const;
    // Reads the body and then the notes its marks refer to; false when the body is not
    // well-formed or too long.
    bool readDocument(const QByteArray &body, const QByteArray &footnotes, const QByteArray &endnotes);
    bool parse(const QByteArray &part, Part kind);
    void appendNotes();
    QString parent(int up = 1) const;
    void beginParagraph();
    void updateRunFormat();
    bool runHidden() const;
    // Whether the element being read is the content of a run (its text, symbols, breaks), also
    // inside a reference that shows its own mark, where some writers put that mark.
    bool inRunContent() const;
    // The run's content, in the run's format and after its paragraph's label.
    void writeContent(const QString &text);
    // A run's text or symbol, which is a note's own mark when one is awaited.
    void writeRunText(const QString &shown);
    void writeLabel();
    // Opens the tags of the format unless they are open already, closing other open ones.
    void switchFormat(const QString &openingTags, const QString &closingTags);
    void append(const QString &text);
    // The paragraph break that a paragraph whose mark is hidden left out, where the paragraph
    // cannot run on: at the end of its cell, text box, note or body, or before a table.
    void endJoinedParagraph();
    void markNote(const QString &kind, const QXmlAttributes &attributes);
    void startNote(NoteKind kind, const QXmlAttributes &attributes);
    void endNote();
    // Whether the element starts content that is not read: a choice of alternate content
    // this reader does not understand, or anything after the one it reads.
    bool skipsAlternate(const QString &namespaceURI, const QString &localName, const QXmlAttributes &attributes);
    bool understands(const QString &requiredPrefixes) const;
    QString symbolCharacter(const QXmlAttributes &attributes) const;
    // Notes the fonts the font table declares symbol fonts.
    void readFontTable(const QByteArray &fontTable);
    // The run's text with a symbol font's private-use codes as the characters they draw.
    QString runText(const QString &text) const;

    QString m_output;
    QString m_path;
    QString m_documentName;
    DocxStyles m_styles;
    DocxNumbering m_numbering;
    DocxNoteNumbering m_noteNumbering;
    // The fonts the document's font table declares to draw symbols, in lower case without
    // blanks; a symbol in any other font not known as a symbol font is the font's own character.
    QSet<QString> m_declaredSymbolFonts;
    Part m_part = Part::Body;
    // The tags open in the output, and what closes them.
    QString m_openTags;
    QString m_closingTags;
    QStringList m_elements;
    // The positions in m_output of the text's "<" characters, ascending.
    QVector<int> m_literalOpenings;
    QString m_error;
    // A part read holds a document type declaration.
    bool m_declaresType = false;
    // Namespace prefix -> the namespaces it stands for, innermost last.
    QHash<QString, QStringList> m_prefixes;
    // One entry per open alternate-content element: whether one of its parts was read.
    QVector<bool> m_alternateRead;
    QVector<Paragraph> m_paragraphs;
    QVector<Run> m_runs;
    // The mark of each note marked in the body, by kind and the note's id.
    QHash<QPair<int, QString>, NoteMark> m_noteMarks;
    int m_footnotesMarked = 0;
    int m_endnotesMarked = 0;
    // The section of the body being read, counted from 0.
    int m_section = 0;
    // Where the own mark of m_customMarkNote is awaited: in its reference and the rest of the
    // reference's run, then in a raised run of its own right after. The body's next words are no
    // mark: taken for one, the note would repeat them.
    enum class AwaitedMark { None, InReferenceRun, Apart };
    QPair<int, QString> m_customMarkNote;
    AwaitedMark m_awaitedMark = AwaitedMark::None;
    // The depth in m_runs of the run whose reference awaits its mark.
    int m_markRunDepth = 0;
    // A reference that shows its own mark is open: what it holds is read as the run's.
    bool m_inOwnMarkReference = false;
    // The notes read, by kind and place.
    QMap<QPair<int, int>, Note> m_notes;
    // Where the note being read begins in m_output, -1 outside notes.
    int m_noteStart = -1;
    QPair<int, int> m_noteOrder;
    // The shown characters written when the note began.
    qint64 m_noteShownStart = 0;
    // Until the note's first text: the blank Word puts after a note's own mark is dropped.
    bool m_noteLead = false;
    // The depth of the element being skipped, counted from it; 0 when reading.
    int m_skipDepth = 0;
    // A paragraph whose mark is hidden ended: the next paragraph of its container runs on.
    bool m_joinPending = false;
    // The characters of the output that are shown (not the tags), to stop a document whose
    // text passes what a source can hold.
    qint64 m_shownLength = 0;
    bool m_textTooLong = false;
};
