#pragma once

#include "csvanswertext.h"
#include "source.h"
#include "sourcemetadatakey.h"
#include "zelbi.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class BZXFile;
class QSqlQuery;

// What the rows of the CSV files share, read once on the thread that exports and then
// only read, so that the files can be written side by side on other threads. Reads the same
// sources as a row-by-row lookup would: the project file for sources, zelbis and metadata
// values, the store's shared models (which live on the exporting thread) for metadata keys
// and links, answers, groups and group links. The finished cells of titles and metadata are
// kept by id, so a row costs neither a query nor a scan of a list, and each answer is
// prepared once for every quote cut from it.
class CsvExportData
{
public:
    explicit CsvExportData(BZXFile *store);

    // Metadata keys in the key model's order: the extra columns of a file.
    const QList<SourceMetadataKey> &keys() const { return m_keys; }
    // Every source in key order.
    const QList<Source> &sources() const { return m_sources; }
    // Every zelbi in key order.
    const QList<Zelbi> &zelbis() const { return m_zelbis; }

    // The source's quoted title with its comma; an empty cell for a source that is gone.
    const QString &sourceTitleCell(int sourceId) const;
    // The source's metadata cells, one per key and each followed by its comma: the texts
    // of the source's values of the key in the link model's order, joined.
    const QString &metadataCells(int sourceId) const;
    // The zelbi's quoted title with its comma; an empty cell for a zelbi that is gone.
    const QString &zelbiTitleCell(int zelbiId) const;

    // The first answer to the question in the answer model's order, or an empty text.
    const CsvAnswerText &answer(int sourceId, int questionId) const;
    // The source's answers in the answer model's order.
    QList<const CsvAnswerText *> answersOfSource(int sourceId) const;

    // Titles of the zelbi's groups in the order of its links; a link to a group that is
    // gone gives an empty title.
    QStringList groupTitles(int zelbiId) const;

    static quint64 pairKey(int first, int second);
    // The statement executed forward only on the calling thread's project connection;
    // a failure is logged with the caller's context and line.
    static QSqlQuery executed(const QString &statement, const char *context, int line);

private:
    void loadSources(BZXFile *store);
    void loadZelbis();
    void loadAnswers(BZXFile *store);
    void loadGroups(BZXFile *store);

    QList<SourceMetadataKey> m_keys;
    QList<Source> m_sources;
    QHash<int, QString> m_sourceTitleCells;
    QHash<int, QString> m_metadataCells;
    QString m_missingSourceMetadataCells;
    QList<Zelbi> m_zelbis;
    QHash<int, QString> m_zelbiTitleCells;
    QList<CsvAnswerText> m_answers;
    QHash<quint64, int> m_firstAnswer;
    QHash<int, QList<int>> m_answersOfSource;
    QHash<int, QString> m_groupTitles;
    QHash<int, QList<int>> m_groupIdsOfZelbi;
    const QString m_emptyCell = QStringLiteral("\"\",");
    const CsvAnswerText m_noAnswer;
};
