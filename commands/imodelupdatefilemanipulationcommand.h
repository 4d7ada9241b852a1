#pragma once

#include "filemanipulationcommand.h"
#include "recordlistaccess.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

// A command that replaces one stored record of type T by a new version: redo saves the new
// record, undo saves the one that was stored when the command was built.
//
// A subclass's constructor calls refreshOldRecord() after the base has stored the new
// record (the base cannot: currentRecord is not yet the subclass's while it runs).
template <class T>
class IModelUpdateFileManipulationCommand : public FileManipulationCommand
{
public:
    IModelUpdateFileManipulationCommand(const T &newRecord, BZXFile *file, QUndoCommand *parent)
        : FileManipulationCommand(file, parent)
        , m_newRecord(newRecord)
    {
        m_oldRecord = emptyRecord<T>();
    }

    void undo() override
    {
        if (!takeRefusal())
            noteWrite(saveRecord(m_oldRecord));
    }
    void redo() override
    {
        if (referencesExist(references(m_newRecord)))
            noteWrite(saveRecord(m_newRecord));
    }

    T newRecord() const { return m_newRecord; }
    T oldRecord() const { return m_oldRecord; }

protected:
    // The stored record with the given one's key; the type's empty record when none.
    virtual T currentRecord(const T &record) const = 0;
    // Writes the record through the project store; false when the write failed.
    virtual bool saveRecord(const T &record) = 0;
    // The records that must still be in the file when the new record is written: the
    // record itself (saving one that was deleted would bring it back) and those it points at.
    virtual QList<RecordReference> references(const T &) const { return {}; }

    // A change of nothing, or of a record that is not stored, is no command.
    // A change of a record that is gone is refused, naming what went.
    void refreshOldRecord()
    {
        m_oldRecord = currentRecord(m_newRecord);
        if (!m_oldRecord.isValid())
            invalidateForMissing(references(m_newRecord));
        else if (m_oldRecord.equals(m_newRecord))
            invalidate();
    }

    // The usual currentRecord: a copy of the model's row with that key, taken under the
    // model's mutex so the row cannot change between finding and copying it.
    static T recordInModel(const RecordListAccess<T> *model, const typename T::KeyType &key)
    {
        if (!model)
            return emptyRecord<T>();
        QMutexLocker locker(model->listMutex());
        return model->at(model->indexOfKey(key));
    }

private:
    T m_newRecord;
    T m_oldRecord;
};
