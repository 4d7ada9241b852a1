#pragma once

#include "memo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class BZXFile;
class QdpxSourceText;
class QTextStream;

// Writes the open project as a REFI-QDA project archive (".qdpx"): "project.qde" with the
// code book, variables, cases, sources with their codings, notes and sets, and each source
// as a Word document in "sources". Runs on the GUI thread and changes nothing in the
// project but the exchange identifiers its shared models hand out.
class QDPXExporter : public QObject
{
public:
    explicit QDPXExporter(BZXFile *store, QObject *parent = nullptr);
    ~QDPXExporter() override;

    // Builds the archive in a temporary folder and puts it at path only when all of it
    // was written; an existing file there is replaced then, and kept on any failure.
    bool exportToFile(const QString &path);

    // The application helper's export: ".qdpx" added when the name lacks it (any case).
    static bool exportQDPX(BZXFile *store, const QString &outputFile);

    // Markup tags removed, then made safe for element content (see QdpxText::escapeXml).
    static QString escapeText(const QString &text);
    static QString escapeAttribute(const QString &text);
    static QString newGuid();
    // One GUID per user name within this export.
    QString userGuid(const QString &name);
    static QString indent(int level);

private:
    // What a selection needs of a highlight.
    struct Coding
    {
        int highlightId;
        int zelbiId;
        int questionId;
        int start;
        int length;
        QString author;
        QDateTime timestamp;
    };
    static QHash<int, QList<Coding>> highlightsBySource();

    QString buildCodeBook();
    QString buildVariables();
    QString buildCases();
    QString buildSources();
    QString buildTextSource(int sourceId);
    QString buildNotes();
    QString buildSets();
    QString buildUsers();
    bool writeDocument(const QString &qdePath);
    // Empty for a zelbi the project does not hold.
    QString zelbiGuid(int zelbiId);
    QString keyGuid(int keyId) const;
    QString sourceGuid(int sourceId) const;
    const QdpxSourceText &sourceText(int sourceId);

    BZXFile *m_store;
    QMap<QString, QString> m_userGuids;
    QHash<int, QStringList> m_noteGuids;
    QHash<int, QString> m_zelbiGuids;  // by source, in memo id order
    QHash<int, QdpxSourceText *> m_sourceTexts;
    QHash<int, QList<Coding>> m_highlights;  // by source, in id order
    QList<Memo> m_memos;  // in id order
    QString m_users, m_codeBook, m_variables, m_cases, m_sources, m_notes, m_sets;
};
