/*
 * Collects the shared export data. The constructor loads sources, zelbis, answers and groups in
 * that order, and turns their records into hashes keyed by id or by pairKey. The lookups then
 * return finished cells or prepared answers by reference, falling back to member defaults for ids
 * that are gone.
 */
#include "csvexportdata.h"

#include "bzxfile.h"
#include "csvexport.h"
#include "csvfilewriter.h"
#include "debugquery.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"

#include <QSqlQuery>

namespace {

// Strips markup through appendEscaped and appends the separating comma, so each stored title or
// metadata cell can go straight into a row.
QString quotedCell(const QString &text)
{
    QString cell;
    CsvFileWriter::appendEscaped(&cell, text);
    return cell + QLatin1Char(',');
}

} // namespace

CsvExportData::CsvExportData(BZXFile *store)
{
    loadSources(store);
    loadZelbis();
    loadAnswers(store);
    loadGroups(store);
}

void CsvExportData::loadSources(BZXFile *store)
{
    SourceMetadataKeyModelAccess *keys = store->sourceMetadataKeyModelAccess();
    // Without a key model there are no key columns and no metadata cells.
    m_keys = keys ? keys->records() : QList<SourceMetadataKey>();

    // Value ids are grouped per source and key in the link model's order, which fixes the order of
    // the texts joined within a cell.
    QHash<quint64, QList<int>> valueIdsBySourceAndKey;
    if (SourceMetadataModelAccess *links = store->sourceMetadataModelAccess()) {
        for (const SourceMetadata &link : links->records())
            valueIdsBySourceAndKey[pairKey(link.sourceId(), link.keyId())].append(link.valueId());
    }
    QHash<int, QString> valueTexts;
    // A value id with no stored value yields an empty text through QHash::value.
    for (const SourceMetadataValue &value : SourceMetadataValue::findAll())
        valueTexts.insert(value.valueId(), value.value().toString());
    // Yields one cell per key even when the source has no values for it, so every row has the same
    // number of key columns.
    const auto metadataCellsOf = [&](int sourceId) {
        QString cells;
        for (const SourceMetadataKey &key : qAsConst(m_keys)) {
            QStringList texts;
            for (int valueId : valueIdsBySourceAndKey.value(pairKey(sourceId, key.keyId())))
                texts.append(valueTexts.value(valueId));
            cells += quotedCell(CsvExport::joinList(texts));
        }
        return cells;
    };

    m_sources = Source::findAll();
    for (const Source &source : qAsConst(m_sources)) {
        m_sourceTitleCells.insert(source.sourceId(), quotedCell(source.title()));
        m_metadataCells.insert(source.sourceId(), metadataCellsOf(source.sourceId()));
    }
    // A row of a source that is gone shows the empty source's cells.
    m_missingSourceMetadataCells = metadataCellsOf(Source().sourceId());
}

void CsvExportData::loadZelbis()
{
    m_zelbis = Zelbi::findAll();
    for (const Zelbi &zelbi : qAsConst(m_zelbis))
        m_zelbiTitleCells.insert(zelbi.zelbiId(), quotedCell(zelbi.title()));
}

void CsvExportData::loadAnswers(BZXFile *store)
{
    QuestionAnswerModelAccess *answers = store->questionAnswerMainModelAccess();
    if (!answers)
        return;
    // Indices are stored instead of pointers, so growing m_answers never leaves a lookup dangling.
    const QList<QuestionAnswer> records = answers->records();
    m_answers.reserve(records.size());
    for (const QuestionAnswer &answer : records) {
        const int index = m_answers.size();
        m_answers.append(CsvAnswerText(answer));
        // The first of two answers to the same question is the one a lookup finds.
        const quint64 key = pairKey(answer.sourceId(), answer.questionId());
        if (!m_firstAnswer.contains(key))
            m_firstAnswer.insert(key, index);
        // A source keeps every one of its answers, including repeats of a question that the answer
        // lookup skips.
        m_answersOfSource[answer.sourceId()].append(index);
    }
}

void CsvExportData::loadGroups(BZXFile *store)
{
    ZelbiGroupModelAccess *links = store->zelbiGroupModelAccess();
    GroupModelAccess *groups = store->groupModelAccess();
    if (!links || !groups)
        return;
    // Later rows win, as a lookup by key searches from the last row.
    for (const Group &group : groups->records())
        m_groupTitles.insert(group.groupId(), group.title());
    // Link order is kept; a zelbi linked twice to a group lists its title twice.
    for (const ZelbiGroup &link : links->records())
        m_groupIdsOfZelbi[link.zelbiId()].append(link.groupId());
}

const QString &CsvExportData::sourceTitleCell(int sourceId) const
{
    const auto cell = m_sourceTitleCells.constFind(sourceId);
    // Returns a reference either to the stored cell or to m_emptyCell; both live as long as this
    // object.
    return cell == m_sourceTitleCells.cend() ? m_emptyCell : cell.value();
}

const QString &CsvExportData::metadataCells(int sourceId) const
{
    const auto cells = m_metadataCells.constFind(sourceId);
    return cells == m_metadataCells.cend() ? m_missingSourceMetadataCells : cells.value();
}

const QString &CsvExportData::zelbiTitleCell(int zelbiId) const
{
    const auto cell = m_zelbiTitleCells.constFind(zelbiId);
    return cell == m_zelbiTitleCells.cend() ? m_emptyCell : cell.value();
}

const CsvAnswerText &CsvExportData::answer(int sourceId, int questionId) const
{
    const auto index = m_firstAnswer.constFind(pairKey(sourceId, questionId));
    // m_noAnswer is default-constructed, so its text is empty.
    return index == m_firstAnswer.cend() ? m_noAnswer : m_answers.at(index.value());
}

QList<const CsvAnswerText *> CsvExportData::answersOfSource(int sourceId) const
{
    QList<const CsvAnswerText *> texts;
    // The pointers stay valid only while this object lives, since m_answers does not change after
    // loading.
    for (int index : m_answersOfSource.value(sourceId))
        texts.append(&m_answers.at(index));
    return texts;
}

QStringList CsvExportData::groupTitles(int zelbiId) const
{
    QStringList titles;
    for (int groupId : m_groupIdsOfZelbi.value(zelbiId))
        titles.append(m_groupTitles.value(groupId));
    return titles;
}

quint64 CsvExportData::pairKey(int first, int second)
{
    // first fills the high 32 bits and second the low. The quint32 cast stops a negative second
    // from spreading into the high bits: (1, 2) gives 0x0000000100000002.
    return (quint64(quint32(first)) << 32) | quint32(second);
}

QSqlQuery CsvExportData::executed(const QString &statement, const char *context, int line)
{
    // An invalid database resolves to the calling thread's connection. A failed prepare or exec is
    // only logged, and next() then yields no rows.
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.setForwardOnly(true);
    query.prepare(statement);
    query.exec();
    debugQuery(query, QString::fromUtf8(context), line);
    return query;
}
