#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include "docxstyles.h"

// The automatic list numbers and bullets of a Word document (numbering.xml), counted as Word
// counts them: each list definition (abstractNum) keeps one counter per level, which every
// list (num) that uses the definition continues, unless the list starts a level anew
// (lvlOverride with startOverride, which also becomes the level's start within that list and
// starts the levels below anew too); a number resets the levels below it, or those whose
// lvlRestart says so, and counts each level above it not numbered since its last restart as
// numbered once at its start value (so a level skipped under an item and used later goes on
// from there, "2.b" after "2.a.i"). Labels show Word's number formats (decimal, roman,
// letters, ordinals, the English number words, enclosed and full-width digits...) and a bullet
// as the character its font draws, and are cut at maximumLabelLength characters, however long
// a level's text is. One object counts one document, in paragraph order.
class DocxNumbering
{
public:
    static constexpr int levelCount = 9;
    // The longest label shown (without what follows it); a level's text may be far longer, and
    // labels are written for every paragraph of a list.
    static constexpr int maximumLabelLength = 256;
    // The most of a level's text that is read: enough for any label shown, however its levels
    // format their numbers (an empty number makes no label longer).
    static constexpr int maximumLevelTextLength = 4 * maximumLabelLength;

    // Nothing numbered when the part is empty or not well-formed. A definition that stands for
    // a list style (numStyleLink) is the definition of the list that style puts paragraphs in.
    void read(const QByteArray &part, const DocxStyles &styles);

    // The label of the next paragraph of the list at that level ("2.", "b)", "1.3", a
    // bullet "•") with what follows it (a tab, a space or nothing); empty for an unknown
    // list or a level without a label. Counts the paragraph.
    QString nextLabel(int numId, int level);

    // The value in Word's number format of that name ("decimal", "upperRoman", "ordinal",
    // "cardinalText"...); a format this reader does not know, or a value outside the range a
    // format has, shows as a decimal number.
    static QString formatted(const QString &format, int value);

private:
    struct Level
    {
        int start = 0;
        QString format = QStringLiteral("decimal");
        QString text;
        QString suffix = QStringLiteral("tab");
        // The level whose number restarts this one (1-based); -1 for any level above, 0 for none.
        int restartAfter = -1;
        bool legal = false;
        // The fonts of the label, which decide what a bullet's character shows.
        DocxFonts fonts;
    };
    struct Definition
    {
        QHash<int, Level> levels;
        QString styleLink;
    };
    struct List
    {
        int definition = -1;
        QHash<int, Level> levels;
        QHash<int, int> startOverrides;
    };
    struct Counter
    {
        QVector<int> current = QVector<int>(levelCount, 0);
        QVector<bool> used = QVector<bool>(levelCount, false);
    };

    // The level as the list shows it, with the list's own start where it overrides one.
    Level level(const List &list, int level) const;
    // The character of the level's text as its font shows it, never a private-use code point.
    static QString shownCharacter(const Level &level, QChar c);

    QHash<int, Definition> m_definitions;
    QHash<int, List> m_lists;
    QHash<int, Counter> m_counters;
    QSet<int> m_listsBegun;
};
