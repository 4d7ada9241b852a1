#pragma once

#include "group.h"
#include "highlight.h"
#include "qdpxplaintext.h"
#include "questionanswer.h"
#include "source.h"
#include "sourcemetadatakey.h"
#include "zelbi.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class BZXFile;

// Everything one archive brings, read in full before anything is written, with the ids
// the import gave it. Written as one transaction, so that a failed write keeps nothing.
struct QdpxImportRecords
{
    struct Note
    {
        int memoId = 0;
        QString key;  // the note's GUID as a key (QdpxText::guidKey)
        QString author;
        QDateTime timestamp;
        QString content;
        bool hasSelection = false;
        int start = 0;  // code points of its source's delivered text
        int end = 0;
    };

    // Where a note is anchored: the source (0 for none) and, when it was named from a
    // selection, that span in code points of the source's delivered text.
    struct NoteTarget
    {
        int sourceId = 0;
        bool hasSpan = false;
        int start = 0;
        int end = 0;
    };

    // Records the first place that names the note; later ones are ignored.
    void referNote(const QString &guid, const NoteTarget &target);
    // Drops codings, case memberships and set members that refer to codes, sources or
    // variables the archive never defines, logging them and noting them in leftOut. A note
    // named only by a source the archive never defines stands on its own (source 0).
    void dropDanglingReferences();
    // Writes all records into the open project in one transaction with the store's batches
    // raised; on failure nothing stays and the shared models are reloaded from the file.
    // The id counters are reseeded from the tables either way.
    bool write(BZXFile *store) const;

    QString author;  // of the import, for case memberships when no user is listed
    int questionId = 1;
    bool createQuestion = false;
    QMap<QString, QString> users;  // GUID key -> name
    QList<Zelbi> zelbis;
    QList<SourceMetadataKey> keys;
    QList<QPair<int, QString>> pairs;  // distinct (key id, value text)
    QList<QPair<int, int>> metadataLinks;  // (source id, pair index)
    QList<Source> sources;
    QList<QuestionAnswer> answers;
    QList<Highlight> highlights;
    QHash<int, QdpxPlainText> sourceTexts;
    QList<Note> notes;
    QHash<QString, NoteTarget> noteTargets;  // note key -> the first place naming it
    // What the archive holds and the project does not take, for the user (one line each).
    QStringList leftOut;
    QList<Group> groups;
    QList<QPair<int, int>> groupLinks;  // (group id, zelbi id)

private:
    static void reloadModels(BZXFile *store);
};
