#pragma once

#include "highlight.h"
#include "questionanswer.h"
#include "source.h"
#include "sourcemetadatakey.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class BZXFile;

// What the rows of the CSV files draw on, read once and kept by id: a row then costs
// neither a query nor a scan of a shared model's list, which made the export of a large
// project quadratic. Reads the same sources as a row-by-row lookup would: the project file
// for sources, zelbis, metadata values and highlight counts, the store's shared models for
// metadata keys and links, answers, groups and group links. Each writer loads only the
// parts its file needs.
class CsvExportData
{
public:
    explicit CsvExportData(BZXFile *store);

    void loadMetadata();
    void loadSources();
    void loadZelbiTitles();
    void loadAnswers();
    void loadGroups();
    void loadHighlightCounts();

    // Every highlight the highlight view lists, in key order, read without the view's quote
    // column: the export cuts its quotes from the answer model, and the view's cut reads a
    // whole answer per highlight, which dominated the export of a large project.
    static QList<Highlight> highlights();

    // Metadata keys in the key model's order: the extra columns of a file.
    const QList<SourceMetadataKey> &keys() const { return m_keys; }
    // Every source in key order.
    const QList<Source> &sources() const { return m_sources; }
    // The source with that id, or the empty source.
    Source source(int sourceId) const;
    QString zelbiTitle(int zelbiId) const;

    // The texts of the source's values of the key, in the link model's order.
    QStringList valueTexts(int sourceId, int keyId) const;

    // The first answer to the question in the answer model's order, or the empty answer.
    QuestionAnswer answer(int sourceId, int questionId) const;
    // The source's answers in the answer model's order.
    QList<QuestionAnswer> answersOfSource(int sourceId) const;

    // Titles of the zelbi's groups in the order of its links; a link to a group that is
    // gone gives an empty title.
    QStringList groupTitles(int zelbiId) const;

    // Highlights of the zelbi in the whole project.
    int highlightCount(int zelbiId) const;
    // At the source: (highlights of the zelbi, all highlights).
    QPair<int, int> highlightCountsAt(int zelbiId, int sourceId) const;

private:
    static quint64 pairKey(int first, int second);

    BZXFile *m_store;
    QList<SourceMetadataKey> m_keys;
    QHash<quint64, QList<int>> m_valueIdsBySourceAndKey;
    QHash<int, QString> m_valueTexts;
    QList<Source> m_sources;
    QHash<int, int> m_sourceRows;
    QHash<int, QString> m_zelbiTitles;
    QHash<quint64, QuestionAnswer> m_answers;
    QHash<int, QList<QuestionAnswer>> m_answersOfSource;
    QHash<int, QString> m_groupTitles;
    QHash<int, QList<int>> m_groupIdsOfZelbi;
    QHash<int, int> m_highlightsOfZelbi;
    QHash<int, int> m_highlightsAtSource;
    QHash<quint64, int> m_highlightsOfZelbiAtSource;
};
