#pragma once

#include "group.h"
#include "highlight.h"
#include "memo.h"
#include "question.h"
#include "questionanswer.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class FieldCipher;

// A complete in-memory copy of one project file, independent of the project the
// application has open: it reads the file through a private connection of its own, can
// renumber any record (with everything that points to it following) and writes all of it
// into a new file. Used on the GUI thread only.
//
// Lookups return pointers into the held lists, so changes made through them change the
// held records; a pointer stays valid until its record is removed.
class Project : public QObject
{
public:
    // The connection is registered under a name derived from connectionName that no other
    // connection uses, so neither the application's connections nor another Project's are
    // ever replaced. A non-empty url is opened at once.
    explicit Project(const QString &connectionName, const QUrl &url = QUrl(), QObject *parent = nullptr);
    ~Project() override;

    // Opens a copy of the file among the work files, prepared through the schema helper
    // (repairs, upgrade, password conversion all happen in the copy): the file read stays
    // byte for byte as it was, also on read-only media. Refused (false) when the connection
    // is already open, or when the file is not a project (it is left as it was).
    bool open(const QUrl &url);
    // Opens when needed, verifies the password, requires the file-kind preference, reads
    // every table.
    bool load(const QUrl &url, const QString &password);
    bool loadAll();
    // verify: checks password against the file (converting a file protected with the older
    // key scheme); otherwise installs it in the file. Either way the cipher takes its key.
    bool applyPassword(const QString &password, bool verify, QSqlDatabase db);
    // The file-kind preference; -1 when the file has none.
    int singleQuestionId() const;
    // Writes every list into a new file at url, under password (empty: none). An existing
    // file is never replaced, and the file appears only once it is complete. Afterwards the
    // project's connection refers to the new file.
    bool saveToFile(const QString &connectionName, const QUrl &url, const QString &password);
    // One transaction; false (and nothing written) when any row cannot be inserted.
    bool writeAll();
    // Inserts the map's entries among columns into table, values bound.
    bool save(const QVariantMap &values, const QString &table, const QStringList &columns);

    QString fileName() const;
    QString absoluteFilePath() const;
    QString connectionName() const { return m_connectionName; }
    QSqlDatabase database() const { return m_db; }
    bool isOpened() const { return m_opened; }
    bool hasPassword() const { return !m_passwordHash.isEmpty(); }

    // Through the cipher when a password is set or force is given; otherwise unchanged.
    QString encryptText(const QString &text, bool force = false) const;
    QString decryptText(const QString &text, bool force = false, bool *ok = nullptr) const;

    static QString passwordCheckText();

    void addSource(const Source &record) { m_sources.append(record); }
    void addSourceMetadata(const SourceMetadata &record) { m_sourceMetadata.append(record); }
    void addMetadataKey(const SourceMetadataKey &record) { m_metadataKeys.append(record); }
    void addMetadataValue(const SourceMetadataValue &record) { m_metadataValues.append(record); }
    void addQuestion(const Question &record) { m_questions.append(record); }
    void addAnswer(const QuestionAnswer &record) { m_answers.append(record); }
    void addMemo(const Memo &record);
    void addZelbi(const Zelbi &record) { m_zelbis.append(record); }
    void addZelbiGroup(const ZelbiGroup &record) { m_zelbiGroups.append(record); }
    void addGroup(const Group &record) { m_groups.append(record); }
    void addShortcutKey(const ZelbiShortcutKey &record) { m_shortcutKeys.append(record); }
    // Folds h into the first held highlight of the same source, question and zelbi whose
    // span touches or overlaps it (false); otherwise appends it (true). heldId, when given,
    // receives the id of the highlight that now holds h's span.
    bool addHighlight(const Highlight &h, int *heldId = nullptr);

    QList<Source> &sources() { return m_sources; }
    QList<SourceMetadata> &sourceMetadata() { return m_sourceMetadata; }
    QList<SourceMetadataKey> &metadataKeys() { return m_metadataKeys; }
    QList<SourceMetadataValue> &metadataValues() { return m_metadataValues; }
    QList<Question> &questions() { return m_questions; }
    QList<QuestionAnswer> &answers() { return m_answers; }
    QList<Highlight> &highlights() { return m_highlights; }
    QList<Memo> &memos() { return m_memos; }
    QList<Zelbi> &zelbis() { return m_zelbis; }
    QList<ZelbiGroup> &zelbiGroups() { return m_zelbiGroups; }
    QList<Group> &groups() { return m_groups; }
    QList<ZelbiShortcutKey> &shortcutKeys() { return m_shortcutKeys; }

    Source *sourceById(int id);
    SourceMetadata *sourceMetadataById(int id);
    SourceMetadataKey *metadataKeyById(int id);
    SourceMetadataValue *metadataValueById(int id);
    Question *questionById(int id);
    QuestionAnswer *answerById(int id);
    Highlight *highlightById(int id);
    Memo *memoById(int id);
    Zelbi *zelbiById(int id);
    ZelbiGroup *zelbiGroupById(int id);
    Group *groupById(int id);

    Source *sourceByTitle(const QString &title);
    Zelbi *zelbiByTitle(const QString &title);
    Group *groupByName(const QString &title);
    Question *questionByText(const QString &text);
    SourceMetadataKey *metadataKeyByName(const QString &key);
    SourceMetadataValue *metadataValueByValue(const QString &value);
    SourceMetadataValue *metadataValueByKeyAndValue(int keyId, const QString &value);
    ZelbiShortcutKey *shortcutKeyByKey(const QString &key);
    ZelbiGroup *zelbiGroupByZelbi(int zelbiId);
    SourceMetadata *sourceMetadataByKeyAndSource(int keyId, int sourceId);

    QList<QuestionAnswer *> answersForSource(int sourceId);
    QList<QuestionAnswer *> answersForQuestion(int questionId);
    QList<Highlight *> highlightsForSource(int sourceId);
    QList<Highlight *> highlightsForQuestion(int questionId);
    QList<Highlight *> highlightsForZelbi(int zelbiId);
    QList<Memo *> memosForSource(int sourceId);
    QList<Memo *> memosForQuestion(int questionId);
    QList<Zelbi *> childZelbis(int zelbiId);
    QList<ZelbiGroup *> zelbiGroupsForGroup(int groupId);
    QList<SourceMetadataValue *> metadataValuesForKey(int keyId);
    QList<SourceMetadata *> sourceMetadataForKey(int keyId);
    QList<SourceMetadata *> sourceMetadataForSource(int sourceId);
    QList<SourceMetadata *> sourceMetadataForValue(int valueId);

    // Each gives the record holding oldId the id newId and re-points what refers to it; a
    // record already holding newId is first moved out of the way (recursively). Returns a
    // copy of the record now holding newId (an empty record when there is none).
    Source changeSourceId(int oldId, int newId);
    SourceMetadata changeSourceMetadataId(int oldId, int newId);
    SourceMetadataKey changeMetadataKeyId(int oldId, int newId);
    SourceMetadataValue changeMetadataValueId(int oldId, int newId);
    Question changeQuestionId(int oldId, int newId);
    QuestionAnswer changeAnswerId(int oldId, int newId);
    Highlight changeHighlightId(int oldId, int newId);
    Memo changeMemoId(int oldId, int newId);
    Zelbi changeZelbiId(int oldId, int newId);
    ZelbiGroup changeZelbiGroupId(int oldId, int newId);
    Group changeGroupId(int oldId, int newId);

    // Folds the zelbi at position into keptId (its highlights, children, group link and
    // shortcut key move over) and removes it; returns the position after it.
    int replaceZelbi(int position, int keptId);
    // Removes the source at position with its answers; returns the position after it.
    int eraseSourceWithAnswers(int position);

private:
    template <class R>
    struct IdAccess
    {
        int (R::*get)() const;
        void (R::*set)(int);
    };

    template <class R>
    static R *byId(QList<R> &list, IdAccess<R> access, int id);
    template <class R>
    R renumber(QList<R> &list, IdAccess<R> access, int oldId, int newId, int occupantStep, const char *prefix,
               const std::function<void(int, int)> &repoint);

    bool migrateLegacyPassword(const QString &password, QSqlDatabase db);
    bool writePasswordPreferences(QSqlDatabase db);
    void clearPassword();
    void registerConnection(const QString &connectionName);
    void releaseConnection();
    void repointZelbi(int oldId, int newId);
    template <class R>
    bool writeList(const QList<R> &list);
    QVariantMap rowOf(const QuestionAnswer &answer) const;

    void dropWorkCopy();

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_path;      // the file this project stands for
    QString m_workCopy;  // the copy read in its place, removed with the project
    QByteArray m_passwordHash;
    std::unique_ptr<FieldCipher> m_cipher;
    QList<Source> m_sources;
    QList<SourceMetadata> m_sourceMetadata;
    QList<SourceMetadataKey> m_metadataKeys;
    QList<SourceMetadataValue> m_metadataValues;
    QList<Question> m_questions;
    QList<QuestionAnswer> m_answers;
    QList<Highlight> m_highlights;
    QList<Memo> m_memos;
    QList<Zelbi> m_zelbis;
    QList<ZelbiGroup> m_zelbiGroups;
    QList<Group> m_groups;
    QList<ZelbiShortcutKey> m_shortcutKeys;
    bool m_opened = false;
};
