#pragma once

#include <QString>
#include <QStringList>

// The work files and folders the program makes while it works (a merge's result being
// built, the copies of the projects it reads, an upgrade's new file, an unpacked exchange
// archive, a report's folder). Each is listed for this process while it exists, in a
// folder only this user can reach that outlives a logout, next to an operating-system lock the process holds
// until it ends. Every normal path removes its work files itself; those of a process that
// was killed are removed at the next start (removeStale), but only what has the name and
// place of a work file the program makes: a list can never make it remove anything else.
namespace WorkFiles {

// Lists a path this process has just made, file or folder.
void add(const QString &path);
// Takes it off the list: it was removed, or it became the user's file.
void forget(const QString &path);
// Removes the path (a file with its journal, or a folder with everything in it, whatever
// the names inside) and takes it off the list.
void remove(const QString &path);
// Removes what the processes that are no longer running left listed; returns how many
// paths were removed.
int removeStale();
// The folder of the lists, in the user's own cache folder; empty when no folder private
// to this user could be had, and work files are then neither listed nor cleaned up.
QString listFolder();
// Why there is no folder of the lists, in words for the user; empty when there is one.
QString problem();
// This process's listed paths.
QStringList listed();
// A new empty file among the work files, in the temporary folder, readable by the user
// alone, named after nameTemplate (its XXXXXX made unique); empty when it cannot be made,
// and error then says why.
QString newFile(const QString &nameTemplate, QString *error = nullptr);
// A copy of a file among the work files (its rollback journal with it, so SQLite sees
// the file as its writer left it); empty when it cannot be made.
QString copyOf(const QString &path, const QString &nameTemplate);

} // namespace WorkFiles
