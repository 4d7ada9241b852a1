#pragma once

#include "answercontext.h"
#include "group.h"
#include "highlight.h"
#include "memo.h"
#include "question.h"
#include "questionanswer.h"
#include "recordwriter.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class BatchOperationManager;
class FieldCipher;
class GroupModelAccess;
class ProjectConnections;
class PreferenceWrites;
class ProjectLock;
class ReadingMark;
class QEventLoop;
class QThreadPool;
class QuestionAnswerModelAccess;
class QuestionModelAccess;
class SharedModelFactory;
class SourceMetadataKeyModelAccess;
class SourceMetadataModelAccess;
class SourceMetadataValueModelAccess;
class SourceModelAccess;
class ZelbiGroupModelAccess;
class ZelbiModelAccess;
class ZelbiShortcutKeyModelAccess;

// The project file object: one per process, living as long as the application object.
// It owns the per-thread connections to the open project, the answer-text cipher of a
// password-protected project, the ten shared list models the user interface shows and
// the batch signalling of the undo commands. While it exists it is the answers' context,
// so answer records encipher and decipher through it.
//
// The models are reached only through their access interfaces, so the store does not
// depend on the models' library; QML gets their item models.
class BZXFile : public QObject, public AnswerContext
{
    Q_OBJECT
    Q_PROPERTY(bool isOpened READ isOpened NOTIFY isOpenedChanged)
    Q_PROPERTY(bool singleQuestionMode READ singleQuestionMode NOTIFY singleQuestionModeChanged)
    Q_PROPERTY(bool awaitingOpenConfirmation READ awaitingOpenConfirmation NOTIFY awaitingOpenConfirmationChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY isOpenedChanged)
    // The open project can only be read: every edit is refused, and the interface says why.
    Q_PROPERTY(bool readOnly READ isReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QString readOnlyReason READ readOnlyReason NOTIFY readOnlyChanged)
    // Who holds the project that the running open asks about ("alice on the computer x");
    // empty when not known.
    Q_PROPERTY(QString openLockHolder READ openLockHolder NOTIFY awaitingOpenConfirmationChanged)
    // Which question the running open asks: "openElsewhere" (a running program holds the
    // project), "lockRow" (the project's open-lock row is set while no lock file stands beside
    // it) or "lockUnverified" (a lock file stands whose holder cannot be checked); empty when
    // none is asked.
    Q_PROPERTY(QString openLockQuestion READ openLockQuestion NOTIFY awaitingOpenConfirmationChanged)
    // The lock file the question is about.
    Q_PROPERTY(QString openLockFile READ openLockFile NOTIFY awaitingOpenConfirmationChanged)
    // A short note about the project just opened (it was not closed properly); empty when
    // there is nothing to say.
    Q_PROPERTY(QString openNote READ openNote NOTIFY openNoteChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY isOpenedChanged)
    Q_PROPERTY(QObject *questionModel READ getQuestionModel CONSTANT)

public:
    explicit BZXFile(QObject *parent = nullptr);
    ~BZXFile() override;

    // Created on the first call, with the application object as parent. Start-up makes
    // that call on the GUI thread, so no lock guards it.
    static BZXFile *instance();

    // Builds the ten shared models through the factory, in the order in which they read
    // each other while being built. Only the first call in the process does anything.
    void initModels(SharedModelFactory &factory);

    BatchOperationManager *operationManager() const { return m_operationManager; }
    QThreadPool *threadPool() const { return m_threadPool; }
    // Hands each thread its connection to the open project.
    ProjectConnections *connections() const { return m_connections; }
    // Waits for every worker that may still use the project, then drops all its
    // connections: a connection removed under a running query crashes SQLite.
    void closeConnections();
    // The edits' owner (the undo manager) lets the store wait, before it closes, replaces or
    // copies the project, until the edit in progress and those queued behind it have
    // committed and announced themselves. An empty finisher unsets the owner's.
    void setEditFinisher(QObject *owner, std::function<void()> finisher);
    void finishEdits();
    // The password step sets the key on the cipher and the password's hash here; an empty
    // hash stands for a project without a password.
    FieldCipher *cipher() const { return m_cipher; }
    QByteArray passwordHash() const { return m_passwordHash; }
    void setPasswordHash(const QByteArray &hash) { m_passwordHash = hash; }

    // The item models, for QML.
    Q_INVOKABLE QObject *getZelbiModel() const;
    Q_INVOKABLE QObject *getSourceModel() const;
    QObject *getQuestionModel() const;
    QObject *getQuestionAnswerMainModel() const;
    Q_INVOKABLE QObject *getSourceMetadataKeyModel() const;
    Q_INVOKABLE QObject *getSourceMetadataValueModel() const;
    QObject *getSourceMetadataModel() const;
    Q_INVOKABLE QObject *getGroupModel() const;
    QObject *getZelbiGroupModel() const;
    QObject *getZelbiShortcutKeyModel() const;

    // The models for C++ callers; null until initModels.
    ZelbiModelAccess *zelbiModelAccess() const { return m_zelbiModel; }
    SourceModelAccess *sourceModelAccess() const { return m_sourceModel; }
    QuestionModelAccess *questionModelAccess() const { return m_questionModel; }
    QuestionAnswerModelAccess *questionAnswerMainModelAccess() const { return m_questionAnswerMainModel; }
    SourceMetadataKeyModelAccess *sourceMetadataKeyModelAccess() const { return m_sourceMetadataKeyModel; }
    SourceMetadataValueModelAccess *sourceMetadataValueModelAccess() const { return m_sourceMetadataValueModel; }
    SourceMetadataModelAccess *sourceMetadataModelAccess() const { return m_sourceMetadataModel; }
    GroupModelAccess *groupModelAccess() const { return m_groupModel; }
    ZelbiGroupModelAccess *zelbiGroupModelAccess() const { return m_zelbiGroupModel; }
    ZelbiShortcutKeyModelAccess *zelbiShortcutKeyModelAccess() const { return m_zelbiShortcutKeyModel; }

    Q_INVOKABLE bool isOpened() const;
    bool singleQuestionMode() const { return m_singleQuestionMode; }
    bool awaitingOpenConfirmation() const { return m_awaitingOpenConfirmation; }
    bool isReadOnly() const { return m_readOnly; }
    QString readOnlyReason() const { return m_readOnlyReason; }
    QString openLockHolder() const { return m_openLockHolder; }
    QString openLockQuestion() const { return m_openLockQuestion; }
    QString openLockFile() const { return m_openLockFile; }
    QString openNote() const { return m_openNote; }
    // The last project's file name: empty before the first open, kept after close.
    QString fileName() const;
    // The open project's absolute path, also after a save-as moved it; empty while none is open.
    QString filePath() const;
    QString currentAuthor() const { return m_currentAuthor; }

    Q_INVOKABLE void filterZelbisByName(const QString &name);
    Q_INVOKABLE bool hasQuestion(const QString &question) const;
    // Empty while no project is open.
    Q_INVOKABLE QList<int> getAssociatedGroups(int zelbiId) const;
    Q_INVOKABLE QVariantList groups() const;
    Q_INVOKABLE void setCurrentAuthor(const QString &currentAuthor);
    // A copy of the source model's record; the empty source when there is none or no
    // project is open.
    Q_INVOKABLE Source source(int sourceId) const;
    // The same copy: a reference into the model's list could dangle as soon as another
    // thread changes that list.
    Source sourceRef(int sourceId) const;
    // The source's exchange identifier, shared by the Word and the REFI-QDA exports (see
    // RecordListAccess::exchangeGuid); null when there is no such source or no project is open.
    QUuid sourceGuid(int sourceId) const;

    // The answer-text wrappers. With a password set, or force, they encipher and decipher;
    // otherwise texts pass unchanged and bytes are decoded as UTF-8.
    QString encrypt(const QString &text, bool force) const override;
    QString decrypt(const QString &text, bool force, bool *ok = nullptr) const override;
    QString decryptBytes(const QByteArray &bytes, bool force, bool *ok = nullptr) const override;
    QString questionTitle(int questionId) const override;
    // Also the quote lists' source line.
    Q_INVOKABLE QString sourceTitle(int sourceId) const override;

    // The write rule of every record save: a record saved before, or of a type that
    // replaces on save, has its row deleted and inserted again, as one atomic step.
    // No model is patched and nothing is emitted.
    template <class R>
    static bool saveModel(R &record, QSqlDatabase db)
    {
        return writeRecord(record, db);
    }

    // Record and preference access on a connection the caller names: the schema code, the
    // password step and the exchange code write through these on connections other than
    // the open project's, or before the project is fully open. An invalid connection
    // stands for the calling thread's connection to the open project.
    // Replaces the key's row: saving a key twice leaves one row with the second value.
    static bool savePreference(const QString &key, const QVariant &value, QSqlDatabase db);
    // The stored value as read (text, possibly empty) when the key has a row; otherwise,
    // and when the read fails, defaultValue.
    static QVariant getPreference(const QString &key, const QVariant &defaultValue, QSqlDatabase db);

    // On the GUI thread while an edit of another thread is being written, the value is
    // written once that edit has committed, and read back meanwhile; a write that then fails
    // is told by writeFailed. In a project opened read-only the GUI thread's values are
    // kept in memory until it closes, and read back, instead of written.
    Q_INVOKABLE bool savePreference(const QString &key, const QVariant &value);
    Q_INVOKABLE QVariant getPreference(const QString &key, const QVariant &defaultValue);

    // Record lookups and lists (bzxfilelookups.cpp).
    // Records come back as copies and lists as values. While no project is open each
    // gives its empty result: the empty record, an empty list or map, 0 or false.
    // The answer of a source and question, as a map with its question text and the answer
    // deciphered. Kept in the answer cache; call on the GUI thread.
    Q_INVOKABLE QVariantMap answer(int sourceId, int questionId);
    Q_INVOKABLE QuestionAnswer answer(int answerId) const;
    // Every answer of the source, deciphered, in question order.
    Q_INVOKABLE QVariantList answers(int sourceId) const;
    Q_INVOKABLE QStringList answerAuthors() const;
    // The stored answer cut to the text span [start, start + length).
    Q_INVOKABLE QuestionAnswer partialAnswer(int sourceId, int questionId, int start, int length) const;
    Q_INVOKABLE QuestionAnswer partialAnswer(const QVariant &sourceId, const QVariant &questionId,
                                             const QVariant &start, const QVariant &length) const;
    // Text position -> stored position (after tags standing at that point), and back.
    Q_INVOKABLE int mapPositionToPlainAnswer(int sourceId, int questionId, int pos) const;
    Q_INVOKABLE int mapPositionToStyledAnswer(int sourceId, int questionId, int pos) const;

    Q_INVOKABLE Highlight highlight(int highlightId) const;
    Q_INVOKABLE QList<Highlight> highlights(int sourceId, int questionId) const;
    Q_INVOKABLE QVariantList highlightIds() const;
    Q_INVOKABLE QVariantList highlightIdsByQuestionId(const QVariant &questionId) const;
    Q_INVOKABLE QVariantList highlightIdsByZelbiId(const QVariant &zelbiId) const;
    Q_INVOKABLE QVariantList highlightIdsByQuestionAndSourceId(const QVariant &questionId, const QVariant &sourceId) const;
    Q_INVOKABLE QVariantList highlightIdsByZelbiIdAndSourceId(const QVariant &zelbiId, const QVariant &sourceId) const;
    Q_INVOKABLE int totalHighlightsCountByZelbiId(const QVariant &zelbiId) const;
    Q_INVOKABLE int highlightsCount(int sourceId) const;
    Q_INVOKABLE QStringList highlightsAuthors() const;

    Q_INVOKABLE Memo memo(int memoId) const;
    Q_INVOKABLE QList<Memo> memos(int sourceId, int questionId) const;
    Q_INVOKABLE QVariantList memos(int sourceId) const;

    Q_INVOKABLE SourceMetadataKey metadataKey(int keyId) const;
    Q_INVOKABLE QVariantMap metadataKeyByKeyName(const QVariant &keyName) const;
    // orderBy 1 orders by the key text, anything else by id; order 0 is ascending.
    Q_INVOKABLE QVariantList metadataKeys(int orderBy = 0, int order = 0) const;
    Q_INVOKABLE QVariantList metadataValues(int keyId, bool sortAlphabetically = false) const;
    Q_INVOKABLE QVariantList metadataKeyValuesForKey(int keyId) const;

    Q_INVOKABLE Question question(int questionId) const;
    Q_INVOKABLE QVariantList questionIds() const;
    Q_INVOKABLE QVariantList questions() const;

    Q_INVOKABLE bool sourceExists(int sourceId) const;
    Q_INVOKABLE QVariantList sourceIds() const;
    Q_INVOKABLE QVariantList sources() const;

    Q_INVOKABLE Zelbi zelbi(int zelbiId) const;
    // What QML gets when it calls with an id that is not a whole number (a text, a
    // double): the same record as the int form, so every caller can read and edit it.
    Q_INVOKABLE QVariant zelbi(const QVariant &zelbiId) const;
    // A copy, like sourceRef: a reference into the model's list could dangle.
    Zelbi zelbiRef(int zelbiId) const;
    Q_INVOKABLE QVariantList zelbiIds() const;
    Q_INVOKABLE QVariantList zelbiIds(int parentZelbiId) const;
    Q_INVOKABLE QVariantList zelbiIds(const QVariant &parentZelbiId) const;
    // The children of the parent: by number of highlights (orderBy 266), in the manual
    // order (orderBy 0 with a non-empty manualSortOrder, the rest after it by id), or by
    // id; order 0 is ascending.
    Q_INVOKABLE QVariantList zelbiIds(const QVariant &parentZelbiId, const QVariantList &manualSortOrder, int orderBy,
                                      int order = 0) const;
    Q_INVOKABLE QVariantList zelbiIdsForZelbisWithChildren() const;
    // Distinct positions of the top-level zelbis, truncated to whole numbers.
    QList<QPoint> zelbiPositionsOfZelbisWithoutParent() const;
    Q_INVOKABLE bool zelbiHasChildren(const QVariant &parentZelbiId) const;
    // The id of the existing zelbi the key is assigned to; invalid when none.
    Q_INVOKABLE QVariant zelbiIdForShortcutKey(const QString &shortcutKey) const;
    Q_INVOKABLE QVariantList zelbis() const;
    // Zelbi records wrapped in variants, in model order.
    Q_INVOKABLE QVariantList zelbis(const QVariantList &excludeIds) const;
    Q_INVOKABLE QVariantList zelbisWithoutParent(const QVariantList &excludeIds = QVariantList()) const;
    Q_INVOKABLE QList<Zelbi> zelbisForParent(const Zelbi &parentZelbi) const;
    // Whether any descendant of the zelbi is visible.
    Q_INVOKABLE bool anyVisibleChildren(const QVariant &parentZelbiId) const;
    Q_INVOKABLE bool canReparent(int zelbiId, int newParentId) const;
    Q_INVOKABLE QStringList zelbisAuthors() const;

    // One more than the largest stored source id, zelbi id and question order; 1 for an
    // empty table. They read the file and leave the id counters alone.
    Q_INVOKABLE QVariant nextSourceId() const;
    Q_INVOKABLE QVariant nextZelbiId() const;
    Q_INVOKABLE QVariant nextQuestionId() const;

    // Record writes and model patching (bzxfilewrites.cpp).
    // Each save writes the row at once (the write rule above, on the project connection),
    // patches the shared model of its type and emits the type's change signal; it returns
    // the record's key, or -1 when the write failed (then nothing is patched or emitted).
    Q_INVOKABLE int saveZelbi(Zelbi zelbi);
    // The same for a new zelbi, which never replaces a row: -1 when its id is taken in the
    // file or not positive.
    int addZelbi(Zelbi zelbi);
    Q_INVOKABLE int saveHighlight(Highlight data);
    Q_INVOKABLE int saveMemo(Memo data);
    Q_INVOKABLE int saveSource(Source source);
    Q_INVOKABLE int saveAnswer(QuestionAnswer answer);
    Q_INVOKABLE int saveQuestion(Question data);
    Q_INVOKABLE int saveMetadataKey(SourceMetadataKey model);
    Q_INVOKABLE int saveMetadataValue(SourceMetadataValue model);
    Q_INVOKABLE int saveMetadata(SourceMetadata model);
    Q_INVOKABLE int saveGroup(Group model);
    Q_INVOKABLE int saveZelbiGroup(ZelbiGroup model);
    void saveZelbiShortcutKey(ZelbiShortcutKey shortcut);

    // Deletes go through the type's model, which deletes the file's row only when it holds
    // the key; highlights and memos, which no shared model holds, go to the file directly.
    bool deleteZelbi(Zelbi zelbi);
    Q_INVOKABLE bool deleteHighlight(Highlight highlight);
    Q_INVOKABLE bool deleteMemo(Memo memo);
    Q_INVOKABLE bool deleteSource(int id);
    Q_INVOKABLE bool deleteAnswer(int answerId);
    Q_INVOKABLE bool deleteQuestion(int id);
    Q_INVOKABLE bool deleteMetadataKey(SourceMetadataKey model);
    Q_INVOKABLE bool deleteMetadataValue(SourceMetadataValue model);
    Q_INVOKABLE bool deleteMetadata(SourceMetadata model);
    Q_INVOKABLE bool deleteGroup(Group model);
    Q_INVOKABLE bool deleteZelbiGroup(ZelbiGroup model);
    bool deleteZelbiShortcutKey(ZelbiShortcutKey shortcut);

    // Numbers the questions 1, 2, ... in the list's order, all or none.
    Q_INVOKABLE bool saveQuestionsOrder(QVariantList orderedQuestionIds);
    // A plain insert: fails for a key that already has a row.
    Q_INVOKABLE bool setZelbiForShortcutKey(QString shortcutKey, QVariant zelbiId);
    // Showing a group shows all its zelbis; hiding it hides those that belong to no other
    // visible group.
    Q_INVOKABLE void setGroupVisible(int groupId, bool visible = true);
    Q_INVOKABLE void applyGroupFilter(bool apply);

    // Opening, closing, saving as and the project password (bzxfileopen.cpp).
    // Creates (createNew) or opens the project and returns once it is open or the attempt
    // has failed (then getLastOpenError tells why, and no project is open). Refused while
    // another open waits for the open-lock answer.
    Q_INVOKABLE bool openFile(const QUrl &filePath, bool createNew, const QString &password, bool singleQuestion);
    Q_INVOKABLE bool openFile(const QString &filePath, bool createNew, const QString &password, bool singleQuestion);
    // Releases the open lock this process holds, closes the project and forgets its password;
    // emits isOpenedChanged at once and fileClosed once the models are emptied.
    Q_INVOKABLE void close();
    Q_INVOKABLE QString getLastOpenError() const;
    // The same failure in plain words for the opening dialog: what is wrong with the file
    // and what can be done. Empty after an open the user declined.
    Q_INVOKABLE QString getLastOpenMessage() const;
    // Looks at a project file before it is opened, reading only: whether it can be opened,
    // whether it needs a password (and whether the given one fits), and what stands in
    // the way. A map with "canOpen", "needsPassword", "wrongPassword" (bool) and "message"
    // (plain words; empty when it can be opened).
    Q_INVOKABLE QVariantMap inspectProject(const QString &path, const QString &password) const;
    // Copies the open project to outputFile (".bzx" added when missing) and continues in
    // the copy. Never replaces a file: a name that exists, or one another program has open,
    // is refused. A failed copy keeps the current project open.
    Q_INVOKABLE bool saveAs(QString outputFile);
    // Why the last save as or reduced copy failed, in words for the user; never empty
    // after a failure.
    Q_INVOKABLE QString getLastWriteError() const { return m_lastWriteError; }
    // The answer to the question asked while the project may be open elsewhere: false opens
    // nothing; true opens it read-only, or for writing when only the open-lock row says it
    // is open ("lockRow").
    Q_INVOKABLE void confirmOpenAlreadyOpenedFile(bool shouldOpen);
    // The other answer to a "lockUnverified" question: the lock file is replaced and the
    // project opened for writing.
    Q_INVOKABLE void takeOverOpenLock();
    // The password step of openFile; migrateLegacyPassword runs inside its transaction.
    bool applyPassword(const QString &password, bool existingFile, QSqlDatabase db);
    bool migrateLegacyPassword(const QString &password, QSqlDatabase db);
    // Announces a change of the open project, then lets the event loop run for a while.
    void resetAndWait(int milliseconds);
    // The milliseconds resetAndWait has spent waiting since the store was made: the
    // benchmark takes these fixed waits out of the time an open took.
    double resetWaitMilliseconds() const { return m_resetWaitNs / 1.0e6; }
    // Runs the event loop until the post-open and post-close tasks started so far are done.
    void waitForProjectTasks();
    // The same, and until every load of the shared models has ended as well.
    void waitForProjectWorkers();

    // Coding statistics and report queries (bzxfilestatistics.cpp).
    // Highlight maps (see highlightmap.h) with their zelbi's colour: all of the project,
    // those of one source, or those of one answer clipped to the window [offset,
    // offset + length) with positions relative to the window. Empty while no project is open.
    Q_INVOKABLE QVariantList highlights() const;
    Q_INVOKABLE QVariantList highlights(int sourceId) const;
    Q_INVOKABLE QVariantList highlights(int sourceId, int questionId, int offset, int length) const;
    // Runs the windowed highlights on the store's pool; the list arrives with
    // highlightsModelAsyncFetched, emitted from the worker, unless the project has been
    // closed or replaced meanwhile.
    Q_INVOKABLE void highlightsModelAsync(int sourceId, int questionId, int offset, int length);
    // The pool task of highlightsModelAsync; generation is the project's at the request.
    void fetchHighlightsModel(int sourceId, int questionId, int offset, int length, quint64 generation);
    // Coverage in percent of totalLength (the summed answer length of the project); 0.0
    // for a zero total.
    QVariantList highlightsCoverageByAuthor(int totalLength) const;
    QVariantList highlightsCoverageByZelbi(int totalLength) const;
    QVariantList highlightsCoverageByZelbiAndAuthor(int totalLength) const;
    Q_INVOKABLE QVariantList highlightsOverviewPerSourceForZelbi(QVariant zelbiId) const;
    // The highlight count of the most-coded zelbi; 0 without highlights.
    Q_INVOKABLE int maxHighlightsCount() const;
    Q_INVOKABLE int totalHighlightsCount() const;
    Q_INVOKABLE int totalHighlightsCountByZelbiIdAndSourceId(QVariant zelbiId, QVariant sourceId) const;
    // From the zelbi model's cached counts, without SQL.
    Q_INVOKABLE int highlightsCountForZelbi(int zelbiId) const;
    // The count plus those of the zelbi's children and grandchildren, as circles and labels
    // show it; from the zelbi model's rows and counts, without SQL, since every circle asks
    // again whenever any count changes.
    Q_INVOKABLE int highlightsCountWithChildren(int zelbiId) const;
    QVariantList metadataForReport(const QVariant &sourceId) const;
    Q_INVOKABLE QVariantList metadataOverviewForKeyId(QVariant keyId) const;
    Q_INVOKABLE QVariantList metadataOverviewForKeyAndZelbiId(QVariant keyId, QList<int> zelbiIds) const;
    // Seconds since the epoch of the newest zelbi, source, highlight or metadata link; 0
    // when there is none, -1 when the statement fails.
    Q_INVOKABLE qlonglong getLastModification() const;

    // Overlap and hierarchy queries (bzxfileoverlaps.cpp).
    // Pairs of highlights of the two zelbis in the same answer whose spans overlap; spans
    // that only touch do not.
    Q_INVOKABLE int getOverlap(int zelbiID1, int zelbiID2) const;
    // Other zelbis with at least one highlight overlapping one of this zelbi's, by the
    // same rule as getOverlap.
    Q_INVOKABLE int getOverlappingZelbisCount(int zelbiId) const;
    Q_INVOKABLE QVariantList zelbiIdsForZelbisWithOverlaps() const;
    // Excerpts (QuestionAnswer values): with the same id twice one per highlight of that
    // zelbi; otherwise each highlight of the first zelbi joined with the second zelbi's
    // highlights that overlap it, adjacent results merged.
    Q_INVOKABLE QVariantList partialAnswersForOverlapsBetweenZelbis(int zelbi1Id, int zelbi2Id) const;
    // The text coded by any of the zelbis, overlapping and touching highlights joined.
    Q_INVOKABLE QVariantList partialAnswersForZelbis(QList<int> zelbiIds) const;
    // The zelbi, its children and grandchildren in depth-first order, with their depth.
    Q_INVOKABLE QVariantList hierarchyModelForZelbi(QVariant zelbiId) const;
    static QVariantMap hierarchyItem(const QVariant &zelbiId, int level);

    // Exports: CSV, reduced copies, query criteria (bzxfileexports.cpp).
    // Writes Memos.csv, Quotes.csv, Zelbis.csv and Sources.csv into the folder (see
    // CsvExport); false with no project open, an unusable folder, or a file that failed to
    // open or to be written.
    Q_INVOKABLE bool exportAsCSV(QString outputFolder);
    // The reduced copies of the open project (see ReducedCopy); false with no project open.
    // getLastWriteError says why a copy failed.
    Q_INVOKABLE bool exportBZXStructure(QString outputFile);
    Q_INVOKABLE bool exportBZXSources(QString outputFile);
    // Highlight maps of the zelbi that satisfy the query screen's criteria.
    Q_INVOKABLE QVariantList highlightsForZelbiIdAndCriteria(QVariant zelbiId, QVariantList criteria) const;

signals:
    void sourcesChanged();
    void highlightsUpdated(int sourceId, int questionId);
    void zelbiUpdated(int zelbiId);
    void zelbiDeleted(int zelbiId);
    void zelbisUpdated();
    void groupsUpdated();
    void metadataUpdated(bool isKey = false, QVariant id = QVariant());
    void answerChanged(int sourceId, int questionId);
    void questionsChanged();
    void sourceIconUpdated(int sourceId, QString icon);
    void sourceTitleUpdated(int sourceId, QString title);
    void isOpenedChanged();
    void newSourceAdded(int sourceId);
    void singleQuestionModeChanged();
    void awaitingOpenConfirmationChanged();
    void readOnlyChanged();
    void openNoteChanged();
    void zelbiAppeared(int x, int y);
    void highlightsModelAsyncFetched(int sourceId, int questionId, int offset, int length, QVariantList highlights);
    void fileOpened();
    // Right before the open project is closed, while it can still be written.
    void aboutToClose();
    void fileClosed();
    void highlightSaved(Highlight highlight);
    void highlightDeleted(Highlight highlight);
    void memoSaved(Memo memo);
    void memoDeleted(Memo memo);
    // A write that nothing waited for failed; message says so in plain words.
    void writeFailed(const QString &message);

public slots:
    void handleFileOpenChanged();

private:
    QThreadPool *m_threadPool = nullptr;
    ProjectConnections *m_connections = nullptr;
    PreferenceWrites *m_preferenceWrites = nullptr;
    QString m_lastOpenError;
    QString m_lastWriteError;
    // Read by the wrappers on any thread; changed only while a project is being opened,
    // before the workers start.
    QByteArray m_passwordHash;
    FieldCipher *m_cipher = nullptr;
    // Answer maps by answer id.
    QCache<int, QVariantMap> m_answerCache;
    bool m_singleQuestionMode = false;
    bool m_openConfirmed = false;
    bool m_openTakenOver = false;
    bool m_awaitingOpenConfirmation = false;
    bool m_holdsOpenLock = false;
    QString m_currentAuthor;
    BatchOperationManager *m_operationManager = nullptr;

    SourceMetadataKeyModelAccess *m_sourceMetadataKeyModel = nullptr;
    SourceMetadataValueModelAccess *m_sourceMetadataValueModel = nullptr;
    SourceMetadataModelAccess *m_sourceMetadataModel = nullptr;
    // Not a QObject child: deleted by the destructor.
    ZelbiModelAccess *m_zelbiModel = nullptr;
    QuestionModelAccess *m_questionModel = nullptr;
    QuestionAnswerModelAccess *m_questionAnswerMainModel = nullptr;
    SourceModelAccess *m_sourceModel = nullptr;
    ZelbiGroupModelAccess *m_zelbiGroupModel = nullptr;
    GroupModelAccess *m_groupModel = nullptr;
    ZelbiShortcutKeyModelAccess *m_zelbiShortcutKeyModel = nullptr;
    // Opening and closing (bzxfileopen.cpp).
    QEventLoop *m_confirmationLoop = nullptr;
    QThreadPool *m_projectTasks = nullptr;  // one thread: post-open and post-close tasks in order
    QString m_openLockPath;  // the file whose open lock this process wrote while m_holdsOpenLock
    std::unique_ptr<ProjectLock> m_projectLock;  // the operating-system lock while this process writes
    std::unique_ptr<ReadingMark> m_readingMark;  // shown to other programs while this one only reads
    bool m_readOnly = false;
    QString m_readOnlyReason;
    QString m_openLockHolder;
    QString m_openLockQuestion;
    QString m_openLockFile;
    QString m_openNote;
    int m_lastOpenCode = 0;
    QString m_lastOpenMessage;
    bool openExisting(const QUrl &filePath, const QString &password);
    bool openReadOnly(const QString &path, const QString &password, const QString &reason);
    bool refuseOpen(const QString &error, const QString &message);
    void setReadOnly(bool readOnly, const QString &reason);
    void setOpenNote(const QString &note);
    bool markOpenLock(const QString &path, QSqlDatabase db);
    // Asks the question of that kind about the lock and waits for the answer.
    bool awaitOpenConfirmation(const QString &question, const ProjectLock &lock);
    void finishOpen(quint64 generation);
    void finishClose(quint64 generation);
    void loadZelbis();
    void startProjectTask(void (BZXFile::*task)(quint64));
    void closeProject(bool keepPassword);
    void clearPassword();
    bool failOpen(const QString &error);
    // Record writes: saveZelbi and addZelbi.
    int storeZelbi(Zelbi &zelbi, bool asNew);
    // Record writes: drops an answer's cached map once its row has changed.
    void forgetCachedAnswer(int answerId);
    // Record lookups: the answer id cached for each source and question (may be stale).
    QHash<QPair<int, int>, int> m_cachedAnswerIds;
    qint64 m_resetWaitNs = 0;
    QObject *m_editFinisherOwner = nullptr;
    std::function<void()> m_editFinisher;
};
