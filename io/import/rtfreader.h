#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace RtfReader {

class AbstractRtfOutput;

// A small reader of Rich Text Format: text, paragraphs, line breaks, tabs, bold, italic and
// underline (of every kind Word draws), characters as \'hh (in the code page of the current
// font: its \cpgN, else its character set's, Windows and Mac ones alike, the Western set
// being windows-1252 in any document; the document's only for a font that names neither:
// windows-1252 unless \ansicpg or \mac names another; the pictures of the symbol fonts as the
// characters they draw, U+FFFD where a font's pictures are not known) and \uN (with \ucN;
// a symbol font's code kept at U+F000-U+F0FF as the character it draws), a few symbol words,
// the shown result of fields, and the cells of tables, nested ones at any depth, each closed
// by a tab. Destinations that hold no text of the document (font, colour and style tables,
// list definitions wherever they stand, information, pictures, objects, field instructions,
// the text shown instead of nested tables and every other {\*...} group) are skipped, and so
// are the raw bytes of \binN, hidden text (\v) and every character below U+0020 but the tab
// and line ends. Footnotes and endnotes leave "[N]" where they are anchored, and follow the body
// after a blank line, each as "[N] text": footnotes first, endnotes numbered on after them.
// A \uN of half a surrogate pair without its other half is U+FFFD. Reading ends where the
// document's first group closes.
// Files over 32 MiB and groups nested deeper than a few thousand levels are not followed.
class Reader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maximumFileSize = 32 * 1024 * 1024;
    static constexpr int maximumDepth = 4096;

    explicit Reader(QObject *parent = nullptr);
    ~Reader() override;

    // How far into a file its start is looked for.
    static constexpr int startLength = 64;

    // Whether the first bytes of a file start an RTF document: "{\rtf", with white space
    // allowed before and after the brace.
    static bool startsAsRtf(const QByteArray &start);

    // Reads the file; false when it cannot be read, is too large or does not start as RTF.
    bool open(const QString &filename);
    void close();
    QString fileName() const { return m_fileName; }

    // Sends the document to the output; false when no document is open.
    bool parseTo(AbstractRtfOutput *output);

private:
    QString m_fileName;
    QByteArray m_data;
};

} // namespace RtfReader
