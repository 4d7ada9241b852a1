/*
 * Builds, from a key's text and candidate values, a tree of child commands: an add of the key when
 * no key has that text, one value add per value not yet stored, and, for a single new value with a
 * source, either a link add or a link update. Both constructors go through build, which drops
 * invalid and repeated values and, for an existing key, the values already stored. When nothing is
 * left to do, the command invalidates itself. m_newValueCount is set in build and decides whether
 * redo and undo wrap the children in one metadata batch on the file's operation manager.
 */
#include "advancedaddmetadatacommand.h"

#include "addmetadatacommand.h"
#include "addmetadatakeycommand.h"
#include "addmetadatavaluecommand.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "idmanager.h"
#include "metadatalookup.h"
#include "recordnames.h"
#include "updatemetadatacommand.h"

#include <QtDebug>

namespace {
// Equal values once, the first of them where it stood. Values without a value are left
// out: the value model keeps no such record, so undo could not remove it again.
QVariantList distinctValues(const QVariantList &values)
{
    QVariantList distinct;
    for (const QVariant &given : values) {
        // Values are compared in the form trimmedValue returns, so two inputs that only match
        // after that are kept once.
        const QVariant value = RecordNames::trimmedValue(given);
        if (value.isValid() && !distinct.contains(value))
            distinct.append(value);
    }
    return distinct;
}
} // namespace

AdvancedAddMetadataCommand::AdvancedAddMetadataCommand(const QString &keyName, const QVariant &value, int sourceId,
                                                       BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    // The single-value form is the only one that can link the value to a source.
    build(keyName, QVariantList{value}, sourceId);
}

AdvancedAddMetadataCommand::AdvancedAddMetadataCommand(const QString &keyName, const QVariantList &values,
                                                       BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    // Passing source id 0 means build never makes a link, since it needs a source id of at least
    // 1.
    build(keyName, values, 0);
}

void AdvancedAddMetadataCommand::build(const QString &givenKeyName, const QVariantList &values, int sourceId)
{
    qDebug() << "init" << givenKeyName << values << sourceId;
    const QString keyName = RecordNames::trimmed(givenKeyName);
    // A key name that is empty after trimming makes no command at all.
    if (keyName.isEmpty()) {
        invalidate();
        return;
    }
    const MetadataLookup lookup(file());
    int keyId = lookup.keyIdByName(keyName);
    // keyIdByName gives a negative id when no key has that text.
    const bool newKey = keyId < 0;

    QVariantList newValues = distinctValues(values);
    if (newKey) {
        SourceMetadataKey key;
        // The new key gets its id now, so the value records built below can refer to it before the
        // key is written.
        keyId = IdManager::instance().nextSourceMetadataKeyId();
        key.setKeyId(keyId);
        key.setKey(keyName);
        // The key add is created before any value add, so it is the first child.
        new AddMetadataKeyCommand(key, file(), this);
    } else {
        // The loop walks backwards so that removeAt does not shift entries that are still to be
        // checked; for example, with [a, b] both stored, i=1 removes b and then i=0 removes a.
        for (int i = newValues.size() - 1; i >= 0; --i) {
            if (lookup.hasValue(keyId, newValues.at(i)))
                newValues.removeAt(i);
        }
        // An existing key with every given value already stored leaves nothing to do. A new key is
        // still added even when it has no values.
        if (newValues.isEmpty()) {
            invalidate();
            return;
        }
    }

    // Counted after filtering: [a, a, b] with b already stored gives 1.
    m_newValueCount = newValues.size();
    SourceMetadataValue firstNewValue;
    bool haveFirst = false;
    for (const QVariant &value : newValues) {
        const SourceMetadataValue record(IdManager::instance().nextSourceMetadataValueId(), keyId, value);
        new AddMetadataValueCommand(record, file(), this);
        if (!haveFirst && record.isValid()) {
            firstNewValue = record;
            haveFirst = true;
        }
    }

    // A link is made only for exactly one new value and a source id of at least 1; two new values,
    // for example, link nothing.
    if (m_newValueCount != 1 || sourceId < 1)
        return;
    // A new key cannot have a link yet, and a multiple-choice key keeps the source's other values,
    // so in both cases a plain link add is enough.
    if (newKey || lookup.key(keyId).multipleChoice()) {
        new AddMetadataCommand(firstNewValue, sourceId, file(), this);
        return;
    }
    // A single-choice key: the source's link moves to the new value, in the same step.
    SourceMetadata link = lookup.metadataFor(keyId, sourceId);
    // If the source already holds a value of this single-choice key, its link is repointed to the
    // new value; otherwise a fresh link is added.
    if (link.isValid()) {
        link.setValueId(firstNewValue.valueId());
        new UpdateMetadataCommand(link, file(), this);
    } else {
        new AddMetadataCommand(firstNewValue, sourceId, file(), this);
    }
}

void AdvancedAddMetadataCommand::redo()
{
    beginBatch();
    FileManipulationCommand::redo();
    endBatch();
}

void AdvancedAddMetadataCommand::undo()
{
    beginBatch();
    FileManipulationCommand::undo();
    endBatch();
}

// The batch is opened only when more than one value is added, matching endBatch, which also checks
// isBatch.
void AdvancedAddMetadataCommand::beginBatch()
{
    if (isBatch())
        file()->operationManager()->beginMetadataBatch();
}

void AdvancedAddMetadataCommand::endBatch()
{
    if (isBatch())
        file()->operationManager()->endMetadataBatch();
}
