#include "reportjson.h"

#include "reportbuilder.h"
#include "wordcount.h"

namespace ReportJson {

QByteArray getTextSortedByCodeJSON(BZXFile *file, const QVariantList &criteria)
{
    return ReportBuilder(file, criteria).textSortedByCodeJson();
}

QByteArray getTextSortedBySourceJSON(BZXFile *file, const QVariantList &criteria)
{
    return ReportBuilder(file, criteria).textSortedBySourceJson();
}

QByteArray getTextSortedByQuestionJSON(BZXFile *file, const QVariantList &criteria)
{
    return ReportBuilder(file, criteria).textSortedByQuestionJson();
}

QByteArray getTextSortedByCodeSummaryJSON(BZXFile *file, const QVariantList &criteria)
{
    return ReportBuilder(file, criteria).textSortedByCodeSummaryJson();
}

QByteArray getMemosSortedBySourceJSON(BZXFile *file)
{
    return ReportBuilder::toJson(ReportBuilder(file, QVariantList()).memosSortedBySource());
}

QByteArray getWordCountBySourceJSON(BZXFile *file)
{
    return ReportBuilder::toJson(WordCount::bySource(file));
}

} // namespace ReportJson
