#include "csvexportdata.h"

#include "bzxfile.h"
#include "debugquery.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"

#include <QSqlQuery>
#include <QSqlRecord>

CsvExportData::CsvExportData(BZXFile *store) : m_store(store) {}

void CsvExportData::loadMetadata()
{
    SourceMetadataKeyModelAccess *keys = m_store->sourceMetadataKeyModelAccess();
    m_keys = keys ? keys->records() : QList<SourceMetadataKey>();

    m_valueIdsBySourceAndKey.clear();
    if (SourceMetadataModelAccess *links = m_store->sourceMetadataModelAccess()) {
        for (const SourceMetadata &link : links->records())
            m_valueIdsBySourceAndKey[pairKey(link.sourceId(), link.keyId())].append(link.valueId());
    }

    m_valueTexts.clear();
    for (const SourceMetadataValue &value : SourceMetadataValue::findAll())
        m_valueTexts.insert(value.valueId(), value.value().toString());
}

void CsvExportData::loadSources()
{
    m_sources = Source::findAll();
    m_sourceRows.clear();
    for (int row = 0; row < m_sources.size(); ++row)
        m_sourceRows.insert(m_sources.at(row).sourceId(), row);
}

void CsvExportData::loadZelbiTitles()
{
    m_zelbiTitles.clear();
    for (const Zelbi &zelbi : Zelbi::findAll())
        m_zelbiTitles.insert(zelbi.zelbiId(), zelbi.title());
}

void CsvExportData::loadAnswers()
{
    m_answers.clear();
    m_answersOfSource.clear();
    QuestionAnswerModelAccess *answers = m_store->questionAnswerMainModelAccess();
    if (!answers)
        return;
    for (const QuestionAnswer &answer : answers->records()) {
        // The first of two answers to the same question is the one a lookup finds.
        const quint64 key = pairKey(answer.sourceId(), answer.questionId());
        if (!m_answers.contains(key))
            m_answers.insert(key, answer);
        m_answersOfSource[answer.sourceId()].append(answer);
    }
}

void CsvExportData::loadGroups()
{
    m_groupTitles.clear();
    m_groupIdsOfZelbi.clear();
    ZelbiGroupModelAccess *links = m_store->zelbiGroupModelAccess();
    GroupModelAccess *groups = m_store->groupModelAccess();
    if (!links || !groups)
        return;
    // Later rows win, as a lookup by key searches from the last row.
    for (const Group &group : groups->records())
        m_groupTitles.insert(group.groupId(), group.title());
    for (const ZelbiGroup &link : links->records())
        m_groupIdsOfZelbi[link.zelbiId()].append(link.groupId());
}

void CsvExportData::loadHighlightCounts()
{
    m_highlightsOfZelbi.clear();
    m_highlightsAtSource.clear();
    m_highlightsOfZelbiAtSource.clear();
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT sourceId, zelbiId, COUNT(*) FROM tbl_highlight GROUP BY sourceId, zelbiId;"));
    query.exec();
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    while (query.next()) {
        const int sourceId = query.value(0).toInt();
        const int count = query.value(2).toInt();
        m_highlightsAtSource[sourceId] += count;
        // A highlight without a zelbi belongs to no zelbi's figures, only to its source's total.
        if (query.isNull(1))
            continue;
        const int zelbiId = query.value(1).toInt();
        m_highlightsOfZelbi[zelbiId] += count;
        m_highlightsOfZelbiAtSource[pairKey(zelbiId, sourceId)] += count;
    }
}

QList<Highlight> CsvExportData::highlights()
{
    // The joins of the view, so that exactly its rows are listed.
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT t1.*, t5.color FROM tbl_highlight t1 "
                                 "INNER JOIN tbl_zelbi t2 ON t1.zelbiId=t2.zelbiId "
                                 "INNER JOIN tbl_source t3 ON t1.sourceId=t3.sourceId "
                                 "INNER JOIN tbl_question_answer t4 ON t4.sourceId=t1.sourceId "
                                 "AND t4.questionId=t1.questionId "
                                 "INNER JOIN tbl_zelbi t5 ON t1.zelbiId=t5.zelbiId "
                                 "ORDER BY t1.highlightId;"));
    query.exec();
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    const QString queryId = QStringLiteral("CSV export highlights");
    QList<Highlight> list;
    while (query.next()) {
        const Highlight highlight(query.record(), queryId);
        if (highlight.isValid())
            list.append(highlight);
    }
    return list;
}

Source CsvExportData::source(int sourceId) const
{
    const auto row = m_sourceRows.constFind(sourceId);
    return row == m_sourceRows.cend() ? Source() : m_sources.at(row.value());
}

QString CsvExportData::zelbiTitle(int zelbiId) const
{
    return m_zelbiTitles.value(zelbiId);
}

QStringList CsvExportData::valueTexts(int sourceId, int keyId) const
{
    QStringList texts;
    for (int valueId : m_valueIdsBySourceAndKey.value(pairKey(sourceId, keyId)))
        texts.append(m_valueTexts.value(valueId));
    return texts;
}

QuestionAnswer CsvExportData::answer(int sourceId, int questionId) const
{
    const auto found = m_answers.constFind(pairKey(sourceId, questionId));
    // A copy of the empty record would report itself valid.
    return found == m_answers.cend() ? QuestionAnswer() : found.value();
}

QList<QuestionAnswer> CsvExportData::answersOfSource(int sourceId) const
{
    return m_answersOfSource.value(sourceId);
}

QStringList CsvExportData::groupTitles(int zelbiId) const
{
    QStringList titles;
    for (int groupId : m_groupIdsOfZelbi.value(zelbiId))
        titles.append(m_groupTitles.value(groupId));
    return titles;
}

int CsvExportData::highlightCount(int zelbiId) const
{
    return m_highlightsOfZelbi.value(zelbiId);
}

QPair<int, int> CsvExportData::highlightCountsAt(int zelbiId, int sourceId) const
{
    return qMakePair(m_highlightsOfZelbiAtSource.value(pairKey(zelbiId, sourceId)),
                     m_highlightsAtSource.value(sourceId));
}

quint64 CsvExportData::pairKey(int first, int second)
{
    return (quint64(quint32(first)) << 32) | quint32(second);
}
