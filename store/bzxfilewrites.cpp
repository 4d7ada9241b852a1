#include "bzxfile.h"

#include "batchoperationmanager.h"
#include "debugquery.h"
#include "deferredsignals.h"
#include "modelthread.h"
#include "sharedmodelaccess.h"
#include "sqlsavepoint.h"
#include "writeturn.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace {

// The answers that the calling thread's open undo step has written during a sources batch
// and not yet handed to the answer model; held by the announcement that hands them over.
thread_local std::weak_ptr<QList<QuestionAnswer>> pendingAnswerPatches;

// The project connection of the calling thread.
QSqlDatabase projectConnection()
{
    return RecordConnection::resolve(QSqlDatabase());
}

// The key of a record written by the write rule, or -1 when the write failed.
template <class R>
int writeAndKey(R &record)
{
    return BZXFile::saveModel(record, QSqlDatabase()) ? record.id() : -1;
}

// The models are absent until they are built; a write made before then has nothing to patch.
// The model moves the row change to its own thread and waits for it there, so this must
// run with no model mutex held.
template <class Access>
void patchModel(Access *model, const typename Access::Record &record)
{
    if (model)
        model->addOrUpdateModel(record);
}

// The model deletes the file's row itself, and only when it holds the key.
template <class Access>
bool deleteThroughModel(Access *model, const typename Access::Record &record)
{
    return model && record.isValid() && model->deleteModel(record.id());
}


// Highlights and memos share their data block with every copy; the write must not reach
// into the copies the caller or a view still holds.
template <class R>
int saveSpanRecord(R record, BatchOperationManager *manager, const std::function<void(const R &)> &announce)
{
    record.detach();
    const int key = writeAndKey(record);
    if (key < 0)
        return -1;
    // Announced as read back, so listeners get the view's fields too.
    if (manager->mayEmitFor(record.sourceId(), record.questionId())) {
        const R saved = R::findById(key);
        DeferredSignals::post([announce, saved] { announce(saved); });
    }
    return key;
}

template <class R>
bool deleteSpanRecord(R record, BatchOperationManager *manager, const std::function<void(const R &)> &announce)
{
    if (!record.isValid())
        return false;
    // The detached copy is the one announced: a queued signal must not carry a block that
    // the caller's thread can still write into.
    record.detach();
    if (!record.doDeleteModel(projectConnection()))
        return false;
    if (manager->mayEmitFor(record.sourceId(), record.questionId()))
        DeferredSignals::post([announce, record] { announce(record); });
    return true;
}

} // namespace

// The announcements below go through DeferredSignals: during an undo step they wait for
// the step's commit, since a receiver may read the file on another connection, which
// cannot see the step's rows before then. The shared models are patched at once: they
// are the step's own state, and its compensating undo puts them back when it fails.

int BZXFile::saveZelbi(Zelbi zelbi)
{
    return storeZelbi(zelbi, false);
}

int BZXFile::addZelbi(Zelbi zelbi)
{
    return storeZelbi(zelbi, true);
}

int BZXFile::storeZelbi(Zelbi &zelbi, bool asNew)
{
    const int key = asNew ? (insertNewRecord(zelbi) ? zelbi.id() : -1) : writeAndKey(zelbi);
    if (key < 0)
        return -1;
    patchModel(m_zelbiModel, zelbi);
    const int zelbiId = zelbi.zelbiId();
    DeferredSignals::post([this, zelbiId] { emit zelbiUpdated(zelbiId); });
    return key;
}

int BZXFile::saveHighlight(Highlight data)
{
    return saveSpanRecord<Highlight>(data, m_operationManager,
                                     [this](const Highlight &saved) { emit highlightSaved(saved); });
}

int BZXFile::saveMemo(Memo data)
{
    return saveSpanRecord<Memo>(data, m_operationManager, [this](const Memo &saved) { emit memoSaved(saved); });
}

int BZXFile::saveSource(Source source)
{
    // Only a source the project did not hold is new: a renamed one must not take the
    // first tab and become the current source.
    const bool isNew = !sourceExists(source.sourceId());
    const int key = writeAndKey(source);
    if (key < 0)
        return -1;
    // A sources batch refreshes the model and announces itself once, when it ends.
    if (m_operationManager->sourcesBatchActive())
        return key;
    patchModel(m_sourceModel, source);
    const int sourceId = source.sourceId();
    if (isNew)
        DeferredSignals::post([this, sourceId] { emit newSourceAdded(sourceId); });
    return key;
}

int BZXFile::saveAnswer(QuestionAnswer answer)
{
    const int key = writeAndKey(answer);
    if (key < 0)
        return -1;
    const auto patchAnswers = [this](const QList<QuestionAnswer> &answers) {
        ModelThread::patch(this, [this, &answers] {
            for (const QuestionAnswer &written : answers) {
                m_answerCache.remove(written.answerId());
                patchModel(m_questionAnswerMainModel, written);
            }
        });
    };
    // A sources batch on a worker (a table import) writes thousands of answers, and a trip
    // to the models' thread for each one waits for that thread to come round every time.
    // They reach the answer model together once the step has committed; a step that rolls
    // back drops them with its announcements.
    const bool onWorker = QThread::currentThread() != thread();
    if (onWorker && DeferredSignals::inStep() && m_operationManager->sourcesBatchActive()) {
        std::shared_ptr<QList<QuestionAnswer>> pending = pendingAnswerPatches.lock();
        if (!pending) {
            pending = std::make_shared<QList<QuestionAnswer>>();
            pendingAnswerPatches = pending;
            DeferredSignals::post([pending, patchAnswers] {
                pendingAnswerPatches.reset();
                patchAnswers(std::exchange(*pending, {}));
            });
        }
        pending->append(answer);
        return key;
    }
    patchAnswers({answer});
    return key;
}

int BZXFile::saveQuestion(Question data)
{
    const int key = writeAndKey(data);
    if (key >= 0)
        patchModel(m_questionModel, data);
    return key;
}

int BZXFile::saveMetadataKey(SourceMetadataKey model)
{
    const int key = writeAndKey(model);
    if (key >= 0 && !m_operationManager->metadataBatchActive())
        patchModel(m_sourceMetadataKeyModel, model);
    return key;
}

int BZXFile::saveMetadataValue(SourceMetadataValue model)
{
    const int key = writeAndKey(model);
    if (key >= 0 && !m_operationManager->metadataBatchActive())
        patchModel(m_sourceMetadataValueModel, model);
    return key;
}

int BZXFile::saveMetadata(SourceMetadata model)
{
    const int key = writeAndKey(model);
    if (key < 0)
        return -1;
    if (!m_operationManager->metadataBatchActive())
        patchModel(m_sourceMetadataModel, model);
    DeferredSignals::post([this] { emit metadataUpdated(false, QVariant()); });
    return key;
}

int BZXFile::saveGroup(Group model)
{
    const int key = writeAndKey(model);
    if (key >= 0)
        patchModel(m_groupModel, model);
    return key;
}

int BZXFile::saveZelbiGroup(ZelbiGroup model)
{
    const int key = writeAndKey(model);
    if (key >= 0)
        patchModel(m_zelbiGroupModel, model);
    return key;
}

void BZXFile::saveZelbiShortcutKey(ZelbiShortcutKey shortcut)
{
    if (saveModel(shortcut, QSqlDatabase()))
        patchModel(m_zelbiShortcutKeyModel, shortcut);
}

bool BZXFile::deleteZelbi(Zelbi zelbi)
{
    if (!deleteThroughModel(m_zelbiModel, zelbi))
        return false;
    const int zelbiId = zelbi.zelbiId();
    DeferredSignals::post([this, zelbiId] { emit zelbiDeleted(zelbiId); });
    return true;
}

bool BZXFile::deleteHighlight(Highlight highlight)
{
    return deleteSpanRecord<Highlight>(highlight, m_operationManager,
                                       [this](const Highlight &deleted) { emit highlightDeleted(deleted); });
}

bool BZXFile::deleteMemo(Memo memo)
{
    return deleteSpanRecord<Memo>(memo, m_operationManager,
                                  [this](const Memo &deleted) { emit memoDeleted(deleted); });
}

bool BZXFile::deleteSource(int id)
{
    // The batch's end reloads the source model, which may not hold a source the batch
    // added yet, so its rows go to the file alone.
    if (m_operationManager->sourcesBatchActive()) {
        Source source;
        source.setSourceId(id);
        return source.doDeleteModel(projectConnection());
    }
    return m_sourceModel && m_sourceModel->deleteModel(id);
}

bool BZXFile::deleteAnswer(int answerId)
{
    const QuestionAnswer answer = recordByKey(m_questionAnswerMainModel, answerId);
    if (!deleteThroughModel(m_questionAnswerMainModel, answer))
        return false;
    forgetCachedAnswer(answerId);
    return true;
}

bool BZXFile::deleteQuestion(int id)
{
    return deleteThroughModel(m_questionModel, recordByKey(m_questionModel, id));
}

bool BZXFile::deleteMetadataKey(SourceMetadataKey model)
{
    // The batch's end reloads the metadata models, so its rows go to the file alone.
    if (m_operationManager->metadataBatchActive())
        return model.doDeleteModel(projectConnection());
    return deleteThroughModel(m_sourceMetadataKeyModel, model);
}

bool BZXFile::deleteMetadataValue(SourceMetadataValue model)
{
    if (m_operationManager->metadataBatchActive())
        return model.doDeleteModel(projectConnection());
    return deleteThroughModel(m_sourceMetadataValueModel, model);
}

bool BZXFile::deleteMetadata(SourceMetadata model)
{
    if (m_operationManager->metadataBatchActive())
        return model.doDeleteModel(projectConnection());
    // Announced once the row is gone, so a listener that reads the metadata again on this
    // thread does not find it still there.
    if (!deleteThroughModel(m_sourceMetadataModel, model))
        return false;
    DeferredSignals::post([this] { emit metadataUpdated(false, QVariant()); });
    return true;
}

bool BZXFile::deleteGroup(Group model)
{
    return deleteThroughModel(m_groupModel, model);
}

bool BZXFile::deleteZelbiGroup(ZelbiGroup model)
{
    return deleteThroughModel(m_zelbiGroupModel, model);
}

bool BZXFile::deleteZelbiShortcutKey(ZelbiShortcutKey shortcut)
{
    return deleteThroughModel(m_zelbiShortcutKeyModel, shortcut);
}

bool BZXFile::saveQuestionsOrder(QVariantList orderedQuestionIds)
{
    QSqlDatabase db = projectConnection();
    if (!db.isOpen() || orderedQuestionIds.isEmpty())
        return false;
    QVariantList orders;
    orders.reserve(orderedQuestionIds.size());
    for (int order = 1; order <= orderedQuestionIds.size(); ++order)
        orders.append(order);

    // A savepoint rather than a transaction: an undo step may already have one open on
    // this connection. A half-applied order would leave two questions in one place.
    SqlSavepoint savepoint(db);
    if (!savepoint.isActive())
        return false;
    QSqlQuery query(db);
    const bool ok = query.prepare(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?;")
                                          .arg(Question::tableName(), Question::columnName(int(QuestionField::QuestionOrder)),
                                               Question::columnName(int(QuestionField::QuestionId))))
            && (query.addBindValue(orders), query.addBindValue(orderedQuestionIds), query.execBatch());
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    if (!ok) {
        savepoint.rollback();
        return false;
    }
    return savepoint.release();
}

bool BZXFile::setZelbiForShortcutKey(QString shortcutKey, QVariant zelbiId)
{
    const QSqlDatabase db = projectConnection();
    const WriteTurn turn(db);
    QSqlQuery query(db);
    const bool ok = query.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES(:key, :Zelbi)")
                                          .arg(ZelbiShortcutKey::tableName(),
                                               ZelbiShortcutKey::columnName(int(ZelbiShortcutKeyField::ShortcutKey)),
                                               ZelbiShortcutKey::columnName(int(ZelbiShortcutKeyField::ZelbiId))))
            && (query.bindValue(QStringLiteral(":key"), shortcutKey),
                query.bindValue(QStringLiteral(":Zelbi"), zelbiId), query.exec());
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    return ok;
}

void BZXFile::setGroupVisible(int groupId, bool visible)
{
    if (!m_groupModel || !m_zelbiGroupModel || !m_zelbiModel)
        return;
    m_groupModel->setVisible(groupId, visible);
    for (const ZelbiGroup &link : m_zelbiGroupModel->linksOfGroup(groupId)) {
        qDebug().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "zelbi" << link.zelbiId() << "visible" << visible;
        if (visible) {
            m_zelbiModel->setZelbiFilterFlag(link.zelbiId(), true);
            continue;
        }
        const Zelbi zelbi = recordByKey(m_zelbiModel, link.zelbiId());
        bool inVisibleGroup = false;
        for (const ZelbiGroup &other : m_zelbiGroupModel->linksOfZelbi(zelbi)) {
            const Group group = recordByKey(m_groupModel, other.groupId());
            if (group.isValid() && group.visible()) {
                inVisibleGroup = true;
                break;
            }
        }
        if (!inVisibleGroup)
            m_zelbiModel->setZelbiFilterFlag(link.zelbiId(), false);
    }
    for (const Zelbi &zelbi : m_zelbiModel->records())
        qDebug().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "zelbi" << zelbi.zelbiId() << "visible"
                           << zelbi.visible();
}

void BZXFile::applyGroupFilter(bool apply)
{
    if (m_zelbiModel)
        m_zelbiModel->setFilterApplied(apply);
}

void BZXFile::forgetCachedAnswer(int answerId)
{
    // The cache has no lock of its own: it is read and emptied on the store's thread only,
    // so a write made on a worker drops its entry there and waits until it is gone.
    ModelThread::patch(this, [this, answerId] { m_answerCache.remove(answerId); });
}
