#include "csvhighlightjoin.h"

#include "csvexportdata.h"
#include "readsqlfield.h"

#include <QSqlQuery>
#include <QVariant>

#include <limits>

CsvHighlightJoin::CsvHighlightJoin()
{
    const QString queryId = QStringLiteral("CSV export zelbi colours");
    QSqlQuery zelbis =
            CsvExportData::executed(QStringLiteral("SELECT zelbiId, color FROM tbl_zelbi;"), Q_FUNC_INFO, __LINE__);
    while (zelbis.next()) {
        // Read as a highlight record reads the colour, so the same rows fail.
        bool read = false;
        const QColor color =
                readSqlField<QColor>(QStringLiteral("color"), zelbis.record(), QColor(Qt::white), queryId, &read);
        int zelbiId = 0;
        if (storedId(zelbis.value(0), &zelbiId))
            m_colours.insert(zelbiId, read ? color.name() : QString());
    }
    QSqlQuery sources =
            CsvExportData::executed(QStringLiteral("SELECT sourceId FROM tbl_source;"), Q_FUNC_INFO, __LINE__);
    while (sources.next()) {
        int sourceId = 0;
        if (storedId(sources.value(0), &sourceId))
            m_sources.insert(sourceId);
    }
    QSqlQuery answers = CsvExportData::executed(
            QStringLiteral("SELECT sourceId, questionId FROM tbl_question_answer;"), Q_FUNC_INFO, __LINE__);
    while (answers.next()) {
        int sourceId = 0;
        int questionId = 0;
        if (storedId(answers.value(0), &sourceId) && storedId(answers.value(1), &questionId))
            ++m_answers[CsvExportData::pairKey(sourceId, questionId)];
    }
}

int CsvHighlightJoin::rowsOf(const QVariant &zelbiId, const QVariant &sourceId, const QVariant &questionId) const
{
    int zelbi = 0;
    int source = 0;
    int question = 0;
    if (!storedId(zelbiId, &zelbi) || !storedId(sourceId, &source) || !storedId(questionId, &question))
        return 0;
    if (!m_colours.contains(zelbi) || !m_sources.contains(source))
        return 0;
    return m_answers.value(CsvExportData::pairKey(source, question));
}

bool CsvHighlightJoin::storedId(const QVariant &value, int *id)
{
    if (value.userType() != QMetaType::LongLong && value.userType() != QMetaType::Int)
        return false;
    const qlonglong stored = value.toLongLong();
    if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max())
        return false;
    *id = int(stored);
    return true;
}
