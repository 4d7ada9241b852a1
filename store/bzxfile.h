#pragma once

#include "answercontext.h"
#include "highlight.h"
#include "memo.h"
#include "recordwriter.h"
#include "source.h"

#include <QByteArray>
#include <QCache>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class BatchOperationManager;
class FieldCipher;
class GroupModelAccess;
class ProjectConnections;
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
    // The last project's file name: empty before the first open, kept after close.
    QString fileName() const;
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

    // The answer-text wrappers. With a password set, or force, they encipher and decipher;
    // otherwise texts pass unchanged and bytes are decoded as UTF-8.
    QString encrypt(const QString &text, bool force) const override;
    QString decrypt(const QString &text, bool force, bool *ok = nullptr) const override;
    QString decryptBytes(const QByteArray &bytes, bool force, bool *ok = nullptr) const override;
    QString questionTitle(int questionId) const override;
    QString sourceTitle(int sourceId) const override;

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

    Q_INVOKABLE bool savePreference(const QString &key, const QVariant &value);
    Q_INVOKABLE QVariant getPreference(const QString &key, const QVariant &defaultValue);

    // Record lookups and lists (bzxfilelookups.cpp).

    // Record writes and model patching (bzxfilewrites.cpp).

    // Opening, closing, saving as and the project password (bzxfileopen.cpp).

    // Coding statistics and report queries (bzxfilestatistics.cpp).

    // Overlap and hierarchy queries (bzxfileoverlaps.cpp).

    // Exports: CSV, reduced copies, query criteria (bzxfileexports.cpp).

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
    void zelbiAppeared(int x, int y);
    void highlightsModelAsyncFetched(int sourceId, int questionId, int offset, int length, QVariantList highlights);
    void fileOpened();
    void fileClosed();
    void highlightSaved(Highlight highlight);
    void highlightDeleted(Highlight highlight);
    void memoSaved(Memo memo);
    void memoDeleted(Memo memo);

public slots:
    void handleFileOpenChanged();

private:
    QThreadPool *m_threadPool = nullptr;
    ProjectConnections *m_connections = nullptr;
    QString m_lastOpenError;
    // Read by the wrappers on any thread; changed only while a project is being opened,
    // before the workers start.
    QByteArray m_passwordHash;
    FieldCipher *m_cipher = nullptr;
    // Answer maps by answer id.
    QCache<int, QVariantMap> m_answerCache;
    bool m_singleQuestionMode = false;
    bool m_openConfirmed = false;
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
};
