#pragma once

#include <QList>
#include <QString>

class QTextDocument;

// Reads stored answer markup into a document without handing it to an HTML reader: every
// match of the stored tag pattern (the bold, italic and underline tags and body tags) is a
// tag, every other character is text, inserted as it stands. So "a<b" keeps its "<", "&amp;"
// stays five characters, nothing is fetched, and each document position is the text
// position that the answer record's tag map gives. The pre-wrap body around the content
// is left out; a closing tag with nothing open changes nothing.
//
// An excerpt of search results also carries the search's hit mark (searchmark.h); read
// with StoredTagsAndSearchMarks, the mark is a tag too and its text is painted as a hit.
//
// A text that earlier builds stored as plain text (QuestionAnswer::plainTextPrefix) has no
// formatting tags: its "<i>" is text. A search excerpt of one carries that prefix again; a
// piece of one (see pieces) does not, so its reader says so.
class AnswerMarkupLoader
{
public:
    enum class Marks { StoredTags, StoredTagsAndSearchMarks };
    enum class Form { AsStored, PlainText };

    // Replaces the document's content in one edit, outside its undo history.
    static void load(QTextDocument *document, const QString &markup, Marks marks = Marks::StoredTags,
                     Form form = Form::AsStored);

    // The text load() would put into a document, without building one.
    static QString shownText(const QString &markup, Marks marks = Marks::StoredTags, Form form = Form::AsStored);
    // A character of a document's text as the document's plain text gives it: every kind of
    // line or paragraph break a line feed, a no-break space a space.
    static QChar plainTextCharacter(QChar c);

    // A long answer's markup cut into pieces that a source view lays out one by one: laying
    // out a text costs time and memory with its length, and a view only ever shows a
    // screenful. The cuts fall after a line break where one is near, else after a space,
    // never inside a tag; a piece that starts inside bold, italic or underlined text opens
    // those tags again first, so every piece shows as in the whole answer. Positions stay
    // those of the whole answer: a piece knows where it starts in the stored markup.
    struct Piece {
        int storedOffset = 0;
        QString markup;
    };
    // About this many characters of text per piece.
    static constexpr int pieceLength = 12000;
    // In order; one piece holding all of the markup when it is no longer than about one piece.
    static QList<Piece> pieces(const QString &markup, int length = pieceLength);
};
