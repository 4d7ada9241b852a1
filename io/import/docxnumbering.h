#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

class DocxStyles;

// The automatic list numbers and bullets of a Word document (numbering.xml), counted as Word
// counts them: each list definition (abstractNum) keeps one counter per level, which every
// list (num) that uses the definition continues, unless the list starts a level anew
// (lvlOverride with startOverride); a number resets the levels below it, or those whose
// lvlRestart says so. One object counts one document, in paragraph order.
class DocxNumbering
{
public:
    static constexpr int levelCount = 9;

    // Nothing numbered when the part is empty or not well-formed. A definition that stands for
    // a list style (numStyleLink) is the definition of the list that style puts paragraphs in.
    void read(const QByteArray &part, const DocxStyles &styles);

    // The label of the next paragraph of the list at that level ("2.", "b)", "1.3", a
    // bullet "•") with what follows it (a tab, a space or nothing); empty for an unknown
    // list or a level without a label. Counts the paragraph.
    QString nextLabel(int numId, int level);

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

    Level level(const List &list, int level) const;
    static QString formatted(const QString &format, int value);

    QHash<int, Definition> m_definitions;
    QHash<int, List> m_lists;
    QHash<int, Counter> m_counters;
    QSet<int> m_listsBegun;
};
