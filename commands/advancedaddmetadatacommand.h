#pragma once

#include "filemanipulationcommand.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Adds values to a metadata key named by its text, creating the key when no key has that
// text, and, when exactly one new value results and a source is given, gives the source
// that value (moving its link for a single-choice key). Several new values are written as
// one metadata batch, so the metadata models reload once instead of following each row.
class AdvancedAddMetadataCommand : public FileManipulationCommand
{
public:
    AdvancedAddMetadataCommand(const QString &keyName, const QVariant &value, int sourceId, BZXFile *file,
                               QUndoCommand *parent);
    AdvancedAddMetadataCommand(const QString &keyName, const QVariantList &values, BZXFile *file,
                               QUndoCommand *parent);

    void redo() override;
    void undo() override;

    int newValueCount() const { return m_newValueCount; }

private:
    void build(const QString &keyName, const QVariantList &values, int sourceId);
    bool isBatch() const { return m_newValueCount > 1; }
    void beginBatch();
    void endBatch();

    int m_newValueCount = 0;
};
