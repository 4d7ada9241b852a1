#include "undomanager.h"

#include "addanswercommand.h"
#include "addmetadatacommand.h"
#include "addmetadatakeycommand.h"
#include "addmetadatavaluecommand.h"
#include "addquestioncommand.h"
#include "addsourcecommand.h"
#include "advancedaddmetadatacommand.h"
#include "bzxfile.h"
#include "deleteanswercommand.h"
#include "deletemetadatacommand.h"
#include "deletemetadatakeycommand.h"
#include "deletemetadatavaluecommand.h"
#include "deletequestioncommand.h"
#include "deletesourcecommand.h"
#include "deletesourcemetadataforkeycommand.h"
#include "metadatalookup.h"
#include "updateanswercommand.h"
#include "updatemetadatacommand.h"
#include "updatemetadatakeycommand.h"
#include "updatemetadatavaluecommand.h"
#include "updatequestioncommand.h"
#include "updatesourcecommand.h"

#include <functional>

namespace {
// The stored source with one field changed; null when no source ever had the id. A source
// that is gone (deleted by an edit that ran before) gives a change that is refused.
FileManipulationCommand *sourceChange(BZXFile *file, int sourceId, const std::function<void(Source &)> &change)
{
    Source source = file ? file->source(sourceId) : Source();
    if (!source.isValid()) {
        if (sourceId < 1)
            return nullptr;
        source = Source();
        source.setSourceId(sourceId);
    }
    change(source);
    return new UpdateSourceCommand(source, file, nullptr);
}
} // namespace

void UndoManager::addSource(const Source &data, bool async)
{
    runCommandEntry(async ? EntryMode::Async : EntryMode::Direct, [this, data] { return new AddSourceCommand(data, file(), true, nullptr); });
}

void UndoManager::deleteSource(int sourceId)
{
    runCommandEntry(EntryMode::Async, [this, sourceId] { return new DeleteSourceCommand(sourceId, file(), nullptr); });
}

void UndoManager::updateSourceIcon(int sourceId, const QString &icon)
{
    runCommandEntry(EntryMode::Async, [this, sourceId, icon] {
        return sourceChange(file(), sourceId, [&icon](Source &source) { source.setIcon(icon); });
    });
}

void UndoManager::updateSourceTitle(int sourceId, const QString &title)
{
    runCommandEntry(EntryMode::Async, [this, sourceId, title] {
        return sourceChange(file(), sourceId, [&title](Source &source) { source.setTitle(title); });
    });
}

void UndoManager::addQuestion(const Question &data, bool async)
{
    runCommandEntry(async ? EntryMode::Async : EntryMode::Direct, [this, data] { return new AddQuestionCommand(data, file(), nullptr); });
}

void UndoManager::updateQuestion(const Question &data)
{
    runCommandEntry(EntryMode::Async, [this, data] { return new UpdateQuestionCommand(data, file(), nullptr); });
}

void UndoManager::updateQuestionsOrder(const QVariantList &orderedQuestionIds)
{
    QList<int> ids;
    for (const QVariant &id : orderedQuestionIds)
        ids.append(id.toInt());
    runEntry(EntryMode::Async, [this, ids] {
        // Each question takes its place in the list as its order number, all in one step,
        // so a move never leaves two questions sharing a place after an undo.
        beginMacro(tr("Reorder questions."));
        for (int i = 0; i < ids.size(); ++i) {
            Question question = file()->question(ids.at(i));
            if (!question.isValid() || question.questionOrder() == i + 1)
                continue;
            question.setQuestionOrder(i + 1);
            enqueueOrPush(new UpdateQuestionCommand(question, file(), nullptr));
        }
        endMacro();
    });
}

void UndoManager::deleteQuestion(int questionId, bool async)
{
    runCommandEntry(async ? EntryMode::Async : EntryMode::Direct,
                    [this, questionId] { return new DeleteQuestionCommand(questionId, file(), nullptr); });
}

void UndoManager::addAnswer(const QuestionAnswer &data)
{
    runCommandEntry(EntryMode::Async, [this, data] { return new AddAnswerCommand(data, file(), nullptr); });
}

void UndoManager::updateAnswer(const QuestionAnswer &data, bool async)
{
    runCommandEntry(async ? EntryMode::Async : EntryMode::Direct, [this, data] { return new UpdateAnswerCommand(data, file(), nullptr); });
}

void UndoManager::addMetadataKey(const SourceMetadataKey &model, bool async)
{
    runCommandEntry(async ? EntryMode::Async : EntryMode::Direct, [this, model] { return new AddMetadataKeyCommand(model, file(), nullptr); });
}

void UndoManager::updateMetadataKey(const SourceMetadataKey &model, bool async)
{
    runCommandEntry(async ? EntryMode::Async : EntryMode::Direct, [this, model] { return new UpdateMetadataKeyCommand(model, file(), nullptr); });
}

void UndoManager::deleteMetadataKey(int keyId)
{
    runCommandEntry(EntryMode::Async, [this, keyId] { return new DeleteMetadataKeyCommand(keyId, file(), nullptr); });
}

void UndoManager::addMetadataValue(const SourceMetadataValue &model)
{
    runCommandEntry(EntryMode::Async, [this, model] { return new AddMetadataValueCommand(model, file(), nullptr); });
}

void UndoManager::updateMetadataValue(const SourceMetadataValue &model)
{
    runCommandEntry(EntryMode::Async,
                    [this, model] { return new UpdateMetadataValueCommand(model, file(), nullptr); });
}

void UndoManager::deleteMetadataValue(int valueId)
{
    runCommandEntry(EntryMode::Async,
                    [this, valueId] { return new DeleteMetadataValueCommand(valueId, file(), nullptr); });
}

void UndoManager::addMetadataKeyAndValue(const QString &inlineKey, const QVariant &inlineValue, int sourceId)
{
    runCommandEntry(EntryMode::Async, [this, inlineKey, inlineValue, sourceId] {
        return new AdvancedAddMetadataCommand(inlineKey, inlineValue, sourceId, file(), nullptr);
    });
}

void UndoManager::addMetadataKeyAndValues(const QString &inlineKey, const QVariantList &inlineValues)
{
    runCommandEntry(EntryMode::Async, [this, inlineKey, inlineValues] {
        return new AdvancedAddMetadataCommand(inlineKey, inlineValues, file(), nullptr);
    });
}

void UndoManager::addMetadata(int keyId, int valueId, int sourceId)
{
    runCommandEntry(EntryMode::Async, [this, keyId, valueId, sourceId]() -> FileManipulationCommand * {
        const MetadataLookup lookup(file());
        const SourceMetadataKey key = lookup.key(keyId);
        if (!key.multipleChoice()) {
            SourceMetadata link = lookup.metadataFor(keyId, sourceId);
            if (link.isValid()) {
                // Moving the link to a value the key does not have would leave the source
                // pointing at nothing.
                if (link.valueId() == valueId || !lookup.findValue(keyId, valueId).isValid())
                    return nullptr;
                link.setValueId(valueId);
                return new UpdateMetadataCommand(link, file(), nullptr);
            }
        }
        return new AddMetadataCommand(keyId, valueId, sourceId, file(), nullptr);
    });
}

void UndoManager::deleteMetadata(int metadataId)
{
    runCommandEntry(EntryMode::Async,
                    [this, metadataId] { return new DeleteMetadataCommand(metadataId, file(), nullptr); });
}

void UndoManager::deleteMetadata(int keyId, const Source &source)
{
    runCommandEntry(EntryMode::Async, [this, keyId, source] {
        return new DeleteSourceMetadataForKeyCommand(keyId, source, file(), nullptr);
    });
}
