#pragma once

#include <QString>
#include <QStringView>

class QuestionAnswer;

// An answer as the CSV files show it, prepared once so that each of its quotes is a plain
// cut: the text with its markup removed (the answer's tag map), line and paragraph
// separators and form feeds as line feeds and U+2019 as an apostrophe. Every quote of a
// highlight or memo and every source's answer text comes from one of these, which spares
// cutting the stored answer through its tag map once per row.
class CsvAnswerText
{
public:
    CsvAnswerText() = default;
    explicit CsvAnswerText(const QuestionAnswer &answer);

    // The text positions from start over length; a negative length runs to the end. Empty
    // for a negative start, a span that is empty or lies past the end, and a span whose end
    // cannot be counted in an int.
    QStringView excerpt(int start, int length) const;
    const QString &text() const { return m_text; }

private:
    void appendShown(QStringView stored);

    QString m_text;
};
