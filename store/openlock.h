#pragma once

#include <QSqlDatabase>
#include <QString>

// The open lock of a project file: its "___db_open_lock" preference row is true while a
// process has the project open. Reading the row and setting it are one write transaction
// (BEGIN IMMEDIATE), so two processes opening the same file at once cannot both find it
// clear.
namespace OpenLock {

enum class State {
    Taken,          // was clear, and is now set by the caller
    HeldElsewhere,  // already set; left as it was
    Unavailable,    // could not be read or set (no preference table yet, file busy or damaged)
};

QString key();

State take(QSqlDatabase db);
// The same on a private connection, for a file that no project connection is open on yet.
State takeInFile(const QString &path);
// Clears the row on a private connection.
bool releaseInFile(const QString &path);
// Whether the row is set, read on a private connection without writing anything: a file
// that is then refused, or backed up before an upgrade, stays as it was.
bool isHeldInFile(const QString &path);

} // namespace OpenLock
