#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>

// The numbers Word shows for a document's footnotes and endnotes. Each kind is counted on its
// own, in the number format and from the start its settings give: the document's (settings.xml,
// footnotePr and endnotePr), each laid under a section's own (sectPr), setting by setting.
// Without either, footnotes are decimal and endnotes lower-case roman numerals, from 1, as in
// Word. The count goes on over the sections unless a section restarts it (numRestart eachSect);
// a restart at each page cannot be told without pages and counts on. One object counts one
// document, in the order of its marks.
class DocxNoteNumbering
{
public:
    enum class Kind { Footnote, Endnote };

    // Takes the document's settings part and the main part's sections; settings that cannot
    // be read are Word's defaults.
    void read(const QByteArray &settings, const QByteArray &document);

    // The number of the next numbered note of that kind ("3", "iii", "*"), marked in the
    // section of that index (0 for the first); counts the note.
    QString next(Kind kind, int section);

private:
    struct Settings
    {
        QString format;
        int start = -1;
        bool restartsEachSection = false;
        bool restartSet = false;

        Settings over(const Settings &base) const;
    };
    using Pair = std::array<Settings, 2>;
    struct Counter
    {
        bool begun = false;
        int section = -1;
        int value = 0;
    };

    Settings settings(Kind kind, int section) const;

    Pair m_document;
    // One pair per section, in the document's order.
    QVector<Pair> m_sections;
    std::array<Counter, 2> m_counters;
};
