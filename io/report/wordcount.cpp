#include "wordcount.h"

#include "bzxfile.h"
#include "questionanswer.h"
#include "reporttext.h"

#include <QJsonObject>

namespace WordCount {

namespace {
bool isJoiner(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-') || c == QChar(0x2010);
}
} // namespace

QMap<QString, int> words(const QString &storedAnswer)
{
    QMap<QString, int> counts;
    const QString text = ReportText::readerText(storedAnswer);
    QString word;
    const auto endWord = [&counts, &word] {
        if (!word.isEmpty())
            ++counts[word];
        word.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isPunct() && !c.isSpace()) {
            word.append(c);
            continue;
        }
        // "don't", "o'clock" and "well-known" are single words: an apostrophe or a hyphen
        // joins two letters. Anywhere else it ends the word like every other punctuation
        // character, so "family;" and "'family'" count as "family".
        const bool joins = isJoiner(c) && !word.isEmpty() && word.back().isLetter() && i + 1 < text.size()
                && text.at(i + 1).isLetter();
        if (joins)
            word.append(c);
        else
            endWord();
    }
    endWord();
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
