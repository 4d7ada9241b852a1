#pragma once

#include <QByteArray>
#include <QVariantList>

class BZXFile;

// The report's computed arrays as indented JSON text, each built on its own (a report
// builds them together through one ReportBuilder, which reads the project only once).
namespace ReportJson {

QByteArray getTextSortedByCodeJSON(BZXFile *file, const QVariantList &criteria);
QByteArray getTextSortedBySourceJSON(BZXFile *file, const QVariantList &criteria);
QByteArray getTextSortedByQuestionJSON(BZXFile *file, const QVariantList &criteria);
QByteArray getTextSortedByCodeSummaryJSON(BZXFile *file, const QVariantList &criteria);
QByteArray getMemosSortedBySourceJSON(BZXFile *file);

// One element per source with its words and their counts, words in UTF-16 order.
QByteArray getWordCountBySourceJSON(BZXFile *file);

} // namespace ReportJson
