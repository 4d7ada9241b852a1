#include "wordcount.h"

#include "bzxfile.h"
#include "questionanswer.h"
#include "reporttext.h"

#include <QJsonObject>

namespace WordCount {

namespace {
// Only these end a word: a tab, a semicolon, a hyphen, an apostrophe or a digit stays in
// it, so "COVID-19", "1990's", "non\u2011stop" and "family;" are counted as written.
bool endsWord(QChar c)
{
    switch (c.unicode()) {
    case '.':
    case '!':
    case '?':
    case ',':
    case ' ':
    case ':':
    case '"':
    case '\n':
    case '\r':
        return true;
    default:
        return false;
    }
}
} // namespace

QMap<QString, int> words(const QString &storedAnswer)
{
    QMap<QString, int> counts;
    // The body wrapper and the format tags are how the text is kept, not what it says.
    const QString text = ReportText::readerText(storedAnswer);
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsWord(text.at(i)))
            continue;
        if (i > start)
            ++counts[text.mid(start, i - start)];
        start = i + 1;
    }
    return counts;
}

QJsonArray bySource(BZXFile *file)
{
    QJsonArray sources;
    for (const QVariant &sourceId : file->sourceIds()) {
        qDebug("Trying %i", sourceId.toInt());
        QMap<QString, int> counts;
        for (const QuestionAnswer &answer : QuestionAnswer::findBySourceId(sourceId.toInt())) {
            qDebug("Processing %i", sourceId.toInt());
            const QMap<QString, int> answerCounts = words(answer.answer());
            for (auto it = answerCounts.cbegin(); it != answerCounts.cend(); ++it)
                counts[it.key()] += it.value();
        }
        // QMap orders QString keys by UTF-16 code units, the order the page expects.
        QJsonArray wordCount;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            wordCount.append(QJsonObject{{QStringLiteral("word"), it.key()}, {QStringLiteral("count"), it.value()}});
        sources.append(QJsonObject{{QStringLiteral("sourceId"), sourceId.toInt()}, {QStringLiteral("wordCount"), wordCount}});
    }
    return sources;
}

} // namespace WordCount
