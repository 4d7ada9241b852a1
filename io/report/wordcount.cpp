#include "wordcount.h"

#include "bzxfile.h"
#include "questionanswer.h"
#include "reporttext.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace WordCount {

QMap<QString, int> words(const QString &storedAnswer)
{
    // Any punctuation or white space ends a word, so "family;" and "«family»" count as "family".
    static const QRegularExpression separator(QStringLiteral("[\\p{P}\\s]+"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    QMap<QString, int> counts;
    const QStringList parts = ReportText::readerText(storedAnswer).split(separator, Qt::SkipEmptyParts);
    for (const QString &part : parts)
        ++counts[part];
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
