#include "qdpximportrecords.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "fieldcipher.h"
#include "idmanager.h"
#include "memo.h"
#include "qdpxtext.h"
#include "question.h"
#include "sharedmodelaccess.h"
#include "sourcemetadata.h"
#include "sourcemetadatavalue.h"
#include "undosteptransaction.h"
#include "zelbigroup.h"

#include <QCoreApplication>
#include <QSet>
#include <QtDebug>

#include <algorithm>

namespace {

template <class T>
void setListFromFile(RecordListAccess<T> *model, const QList<T> &records)
{
    if (model)
        model->setList(records);
}

// Removes the records that refer to nothing, logging and noting how many went.
template <class T, class Predicate>
void dropWhere(QList<T> &records, QStringList *leftOut, const char *what, Predicate dangling)
{
    const int before = records.size();
    records.erase(std::remove_if(records.begin(), records.end(), dangling), records.end());
    const int dropped = before - records.size();
    if (dropped == 0)
        return;
    qWarning().noquote() << "QDPX import:" << dropped << what << "skipped: they refer to nothing the archive defines";
    leftOut->append(QCoreApplication::translate("QDPXImporter", "%1 that refer to nothing the archive defines: %2")
                            .arg(QCoreApplication::translate("QDPXImporter", what))
                            .arg(dropped));
}

} // namespace

void QdpxImportRecords::referNote(const QString &guid, const NoteTarget &target)
{
    const QString key = QdpxText::guidKey(guid);
    if (!noteTargets.contains(key))
        noteTargets.insert(key, target);
}

void QdpxImportRecords::dropDanglingReferences()
{
    QSet<int> codeIds, sourceIds, keyIds;
    for (const Zelbi &zelbi : zelbis)
        codeIds.insert(zelbi.zelbiId());
    for (const Source &source : sources)
        sourceIds.insert(source.sourceId());
    for (const SourceMetadataKey &key : keys)
        keyIds.insert(key.keyId());
    dropWhere(highlights, &leftOut, QT_TRANSLATE_NOOP("QDPXImporter", "codings"),
              [&](const Highlight &h) { return !codeIds.contains(h.zelbiId()); });
    dropWhere(metadataLinks, &leftOut, QT_TRANSLATE_NOOP("QDPXImporter", "case memberships"),
              [&](const QPair<int, int> &link) {
                  return !sourceIds.contains(link.first) || !keyIds.contains(pairs.at(link.second).first);
              });
    dropWhere(groupLinks, &leftOut, QT_TRANSLATE_NOOP("QDPXImporter", "set members"),
              [&](const QPair<int, int> &link) { return !codeIds.contains(link.second); });
    // A note is kept whatever names it: one named by no source the project takes stands on
    // its own (source 0).
    for (NoteTarget &target : noteTargets) {
        if (target.sourceId != 0 && !sourceIds.contains(target.sourceId))
            target = NoteTarget();
    }
}

bool QdpxImportRecords::write(BZXFile *store) const
{
    // Keys holding several values on one source become multiple choice.
    QSet<QPair<int, int>> sourceKeys;
    QSet<int> multipleChoice;
    for (const QPair<int, int> &link : metadataLinks) {
        const QPair<int, int> sourceKey(link.first, pairs.at(link.second).first);
        if (sourceKeys.contains(sourceKey))
            multipleChoice.insert(sourceKey.second);
        sourceKeys.insert(sourceKey);
    }
    const QString linkAuthor = users.isEmpty() ? author : users.first();
    const QDateTime now = QDateTime::currentDateTime();

    BatchOperationManager *batches = store->operationManager();
    const bool zelbiBatch = batches->beginZelbisBatch();
    const bool metadataBatch = batches->beginMetadataBatch();
    const bool sourcesBatch = batches->beginSourcesBatch();
    bool written = false;
    {
        UndoStepTransaction transaction;
        bool ok = transaction.isOpen();
        const auto save = [&ok](int key) { ok = ok && key >= 0; };
        if (ok && createQuestion) {
            Question question;
            question.setQuestionId(questionId);
            question.setQuestionOrder(1);
            save(store->saveQuestion(Question(question)));
        }
        for (const Zelbi &zelbi : zelbis)
            save(ok ? store->saveZelbi(zelbi) : -1);
        for (SourceMetadataKey key : keys) {
            if (key.key().trimmed().isEmpty())
                key.setKey(QStringLiteral("Variable %1").arg(key.keyId()));
            key.setMultipleChoice(multipleChoice.contains(key.keyId()));
            save(ok ? store->saveMetadataKey(SourceMetadataKey(key)) : -1);
        }
        for (int i = 0; ok && i < pairs.size(); ++i)
            save(store->saveMetadataValue(SourceMetadataValue(i + 1, pairs.at(i).first, pairs.at(i).second)));
        for (int i = 0; ok && i < metadataLinks.size(); ++i) {
            const QPair<int, int> &link = metadataLinks.at(i);
            save(store->saveMetadata(
                    SourceMetadata(i + 1, link.first, pairs.at(link.second).first, link.second + 1, linkAuthor, now)));
        }
        for (const Source &source : sources)
            save(ok ? store->saveSource(source) : -1);
        for (const QuestionAnswer &answer : answers)
            save(ok ? store->saveAnswer(answer) : -1);
        for (const Highlight &highlight : highlights)
            save(ok ? store->saveHighlight(highlight) : -1);
        for (const Note &note : notes) {
            const NoteTarget target = noteTargets.value(note.key);
            const int sourceId = target.sourceId;
            // Its own span first, else the span of the selection that names it.
            const bool hasSpan = note.hasSelection || target.hasSpan;
            const int noteStart = note.hasSelection ? note.start : target.start;
            const int noteEnd = note.hasSelection ? note.end : target.end;
            int start = 0;
            int end = 0;
            if (hasSpan && sourceId == 0) {
                // No text to place it in: its positions as the archive gives them.
                start = qMax(0, noteStart);
                end = qMax(start, noteEnd);
            } else if (hasSpan) {
                const QdpxPlainText text = sourceTexts.value(sourceId);
                start = text.storedPosition(noteStart);
                end = text.storedPosition(noteEnd);
            }
            Memo memo;
            memo.setMemoId(note.memoId);
            memo.setSourceId(sourceId);
            memo.setQuestionId(questionId);
            memo.setContent(note.content);
            memo.setStart(start);
            // A note without a usable span still keeps its text, on the first character.
            memo.setLength(end > start ? end - start : 1);
            memo.setAuthor(note.author);
            memo.setTimestamp(note.timestamp);
            save(ok ? store->saveMemo(Memo(memo)) : -1);
        }
        for (Group group : groups) {
            if (group.title().trimmed().isEmpty())
                group.setTitle(QStringLiteral("no description"));
            save(ok ? store->saveGroup(Group(group)) : -1);
        }
        for (int i = 0; ok && i < groupLinks.size(); ++i) {
            ZelbiGroup link;
            link.setId(i + 1);
            link.setGroupId(groupLinks.at(i).first);
            link.setZelbiId(groupLinks.at(i).second);
            save(store->saveZelbiGroup(ZelbiGroup(link)));
        }
        written = ok && transaction.commit();
        if (!written)
            transaction.rollback();
    }
    if (sourcesBatch)
        batches->endSourcesBatch();
    if (metadataBatch)
        batches->endMetadataBatch();
    if (zelbiBatch)
        batches->endZelbisBatch();
    if (!written) {
        qWarning().noquote() << Q_FUNC_INFO << "a write failed; nothing of the archive was kept";
        reloadModels(store);
    }
    // The ids above were chosen here, not drawn from the counters.
    IdManager::instance().reload(true);
    return written;
}

void QdpxImportRecords::reloadModels(BZXFile *store)
{
    setListFromFile(store->zelbiModelAccess(), Zelbi::findAll());
    setListFromFile(store->sourceModelAccess(), Source::findAll());
    setListFromFile(store->sourceMetadataKeyModelAccess(), SourceMetadataKey::findAll());
    setListFromFile(store->sourceMetadataValueModelAccess(), SourceMetadataValue::findAll());
    setListFromFile(store->sourceMetadataModelAccess(), SourceMetadata::findAll());
    setListFromFile(store->groupModelAccess(), Group::findAll());
    setListFromFile(store->zelbiGroupModelAccess(), ZelbiGroup::findAll());
    setListFromFile(store->questionModelAccess(), Question::findAll());
    setListFromFile(store->questionAnswerMainModelAccess(), QuestionAnswer::findAll(QSqlDatabase(), store->cipher()));
}
