/*
 * The process-wide project store. The constructor builds its one-thread pool, the per-thread
 * connections, the queued preference writer, the cipher, an answer cache with a total cost limit
 * of 100 and the batch manager, and registers the store as the answers' context. The shared models
 * come later from initModels; until then every model getter gives null and the lookups that use a
 * model give empty results. The answer-text wrappers pass text through unless a password hash is
 * set or force is given. Preference access goes through the queued writer only on the store's own
 * thread while a project is open.
 */
#include "bzxfile.h"

#include "batchoperationmanager.h"
#include "fieldcipher.h"
#include "localtimezone.h"
#include "preference.h"
#include "preferencewrites.h"
#include "projectconnections.h"
#include "projectlock.h"
#include "sharedmodelaccess.h"
#include "sharedmodelfactory.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

namespace {
// Cleared by the destructor only when it still points to the object being destroyed.
BZXFile *theInstance = nullptr;
// File-scope rather than per object, so initModels builds the models once per process, whichever
// instance it is called on.
bool modelsInitialised = false;

template <class Access>
QObject *itemModelOf(Access *access)
{
    return access ? access->itemModel() : nullptr;
}

// Lets callers pass a null ok pointer when they do not need the outcome.
void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}
} // namespace

BZXFile::BZXFile(QObject *parent)
    : QObject(parent),
      m_threadPool(new QThreadPool(this)),
      m_connections(new ProjectConnections(this)),
      m_preferenceWrites(new PreferenceWrites(m_connections, this)),
      m_cipher(new FieldCipher),
      m_answerCache(100),
      m_operationManager(new BatchOperationManager(this))
{
    // With a single thread, the pool's tasks run one after another and never side by side.
    m_threadPool->setMaxThreadCount(1);
    // Clears the cached answer maps on every open or close, so answers of one project are never
    // served for another.
    connect(this, &BZXFile::isOpenedChanged, this, &BZXFile::handleFileOpenChanged);
    connect(m_preferenceWrites, &PreferenceWrites::failed, this, &BZXFile::writeFailed);
    AnswerContext::setCurrent(this);
    // Made on start-up, before any worker: every record read converts its timestamps.
    LocalTimeZone::pin();
}

BZXFile::~BZXFile()
{
    // First, so no answer record reaches the cipher or the models while they go.
    if (AnswerContext::current() == this)
        AnswerContext::setCurrent(nullptr);
    // Closed before the cipher and the zelbi model are deleted, since the wait for the workers
    // happens in this call.
    closeConnections();
    delete m_cipher;
    m_cipher = nullptr;
    delete m_zelbiModel;
    m_zelbiModel = nullptr;
    if (theInstance == this)
        theInstance = nullptr;
}

BZXFile *BZXFile::instance()
{
    if (!theInstance)
        theInstance = new BZXFile(QCoreApplication::instance());
    return theInstance;
}

void BZXFile::initModels(SharedModelFactory &factory)
{
    // A repeated call returns at once, so the models are never built twice or replaced.
    if (modelsInitialised)
        return;
    modelsInitialised = true;
    // Models reach the ones built before them while being built: the source metadata
    // model the value model, the group model the zelbi-group model, the source model the
    // zelbi model.
    m_sourceMetadataKeyModel = factory.createSourceMetadataKeyModel(this);
    m_sourceMetadataValueModel = factory.createSourceMetadataValueModel(this);
    m_sourceMetadataModel = factory.createSourceMetadataModel(this);
    m_zelbiModel = factory.createZelbiModel();
    m_questionModel = factory.createQuestionModel(this);
    m_questionAnswerMainModel = factory.createQuestionAnswerMainModel(this);
    m_sourceModel = factory.createSourceModel(this);
    m_zelbiGroupModel = factory.createZelbiGroupModel(this);
    m_groupModel = factory.createGroupModel(this);
    m_zelbiShortcutKeyModel = factory.createZelbiShortcutKeyModel(this);
}

QObject *BZXFile::getZelbiModel() const { return itemModelOf(m_zelbiModel); }
QObject *BZXFile::getSourceModel() const { return itemModelOf(m_sourceModel); }
QObject *BZXFile::getQuestionModel() const { return itemModelOf(m_questionModel); }
QObject *BZXFile::getQuestionAnswerMainModel() const { return itemModelOf(m_questionAnswerMainModel); }
QObject *BZXFile::getSourceMetadataKeyModel() const { return itemModelOf(m_sourceMetadataKeyModel); }
QObject *BZXFile::getSourceMetadataValueModel() const { return itemModelOf(m_sourceMetadataValueModel); }
QObject *BZXFile::getSourceMetadataModel() const { return itemModelOf(m_sourceMetadataModel); }
QObject *BZXFile::getGroupModel() const { return itemModelOf(m_groupModel); }
QObject *BZXFile::getZelbiGroupModel() const { return itemModelOf(m_zelbiGroupModel); }
QObject *BZXFile::getZelbiShortcutKeyModel() const { return itemModelOf(m_zelbiShortcutKeyModel); }

bool BZXFile::isOpened() const
{
    return m_connections->isOpen();
}

QString BZXFile::fileName() const
{
    return QFileInfo(m_connections->path()).fileName();
}

QString BZXFile::filePath() const
{
    return isOpened() ? QFileInfo(m_connections->path()).absoluteFilePath() : QString();
}

void BZXFile::filterZelbisByName(const QString &name)
{
    // Does nothing until initModels has built the zelbi model.
    if (m_zelbiModel)
        m_zelbiModel->filterByTitle(name);
}

bool BZXFile::hasQuestion(const QString &question) const
{
    // Compared as a question is stored: without surrounding blanks.
    return m_questionModel && m_questionModel->hasQuestionTitle(question.trimmed());
}

QList<int> BZXFile::getAssociatedGroups(int zelbiId) const
{
    if (!isOpened() || !m_zelbiGroupModel)
        return QList<int>();
    return m_zelbiGroupModel->groupIdsOfZelbi(zelbiId);
}

QVariantList BZXFile::groups() const
{
    return m_groupModel ? m_groupModel->toVariantList() : QVariantList();
}

void BZXFile::setCurrentAuthor(const QString &currentAuthor)
{
    m_currentAuthor = currentAuthor;
}

Source BZXFile::source(int sourceId) const
{
    if (!isOpened() || !m_sourceModel)
        return emptyRecord<Source>();
    // The row found must still be the source's row when it is copied.
    QMutexLocker locker(m_sourceModel->listMutex());
    const int row = m_sourceModel->indexOfKey(sourceId);
    // A negative row means the id is not in the model; the copy is made while the lock is still
    // held.
    return row < 0 ? emptyRecord<Source>() : m_sourceModel->at(row);
}

Source BZXFile::sourceRef(int sourceId) const
{
    return source(sourceId);
}

QUuid BZXFile::sourceGuid(int sourceId) const
{
    if (!isOpened() || !m_sourceModel)
        return QUuid();
    return m_sourceModel->exchangeGuid(sourceId);
}

QString BZXFile::encrypt(const QString &text, bool force) const
{
    // An empty hash means the project has no password. Example: with no password and force false
    // the text comes back unchanged; with force true it is enciphered anyway.
    if (m_passwordHash.isEmpty() && !force)
        return text;
    return m_cipher->encryptText(text);
}

QString BZXFile::decrypt(const QString &text, bool force, bool *ok) const
{
    // An empty stored text holds nothing to decipher; calling it undecipherable would
    // only make its answer unsavable.
    if ((m_passwordHash.isEmpty() && !force) || text.isEmpty()) {
        setOk(ok, true);
        return text;
    }
    return m_cipher->decryptText(text, ok);
}

QString BZXFile::decryptBytes(const QByteArray &bytes, bool force, bool *ok) const
{
    if ((m_passwordHash.isEmpty() && !force) || bytes.isEmpty()) {
        setOk(ok, true);
        // Without a password the bytes are read as UTF-8, and empty bytes give an empty string
        // with ok set to true.
        return QString::fromUtf8(bytes);
    }
    return m_cipher->decryptToString(bytes, ok);
}

QString BZXFile::questionTitle(int questionId) const
{
    return m_questionModel ? m_questionModel->questionTitle(questionId) : QString();
}

QString BZXFile::sourceTitle(int sourceId) const
{
    return source(sourceId).title();
}

void BZXFile::handleFileOpenChanged()
{
    m_answerCache.clear();
}

bool BZXFile::savePreference(const QString &key, const QVariant &value, QSqlDatabase db)
{
    Preference preference(key, value);
    return saveModel(preference, db);
}

QVariant BZXFile::getPreference(const QString &key, const QVariant &defaultValue, QSqlDatabase db)
{
    const Preference preference = Preference::findById(key, db);
    // A record with an empty key means no row was found or the read failed, so the caller's
    // default is returned.
    if (preference.key().isEmpty())
        return defaultValue;
    return preference.value();
}

bool BZXFile::savePreference(const QString &key, const QVariant &value)
{
    // Other threads, and any thread while no project is open, write at once on the calling
    // thread's connection; only the store's thread with an open project goes through the queued
    // writer, whose failures reach writeFailed.
    if (QThread::currentThread() != thread() || !isOpened())
        return savePreference(key, value, QSqlDatabase());
    return m_preferenceWrites->save(key, value);
}

QVariant BZXFile::getPreference(const QString &key, const QVariant &defaultValue)
{
    // A value still waiting to be written is returned first, so the GUI thread reads back what it
    // just saved; an invalid variant means nothing is waiting for that key.
    if (QThread::currentThread() == thread() && m_preferenceWrites->hasWaiting()) {
        const QVariant waiting = m_preferenceWrites->waiting(key);
        if (waiting.isValid())
            return waiting;
    }
    return getPreference(key, defaultValue, QSqlDatabase());
}
