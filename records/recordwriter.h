#pragma once

#include "recordconnection.h"
#include "sqlsavepoint.h"

#include <QSqlDatabase>

// The write rule every record save follows: a record already saved, or of a type that
// replaces on save, first has its row deleted. The delete and the insert are one atomic
// step, so a failed insert never loses the previous row.
template <class R>
bool writeRecord(R &record, QSqlDatabase db = QSqlDatabase())
{
    db = RecordConnection::resolve(db);
    if (!record.isSaved() && !record.replaceOnSave())
        return record.doSaveModel(db);

    SqlSavepoint savepoint(db);
    if (!savepoint.isActive())
        return false;
    if (!record.doDeleteModel(db) || !record.doSaveModel(db)) {
        savepoint.rollback();
        return false;
    }
    return savepoint.release();
}

// The save of a record that must be new: a plain insert, which the key column refuses for
// a key already taken (and which is refused for a key that is not positive), so that an id
// handed out twice, or taken meanwhile by another writer of the file, never replaces the
// row that holds it.
template <class R>
bool insertNewRecord(R &record, QSqlDatabase db = QSqlDatabase())
{
    if (record.id() <= 0)
        return false;
    return record.doSaveModel(RecordConnection::resolve(db));
}
