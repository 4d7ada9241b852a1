#pragma once

#include <QString>

// The few calls of the operating system that the work files and the project lock need
// and Qt does not offer: who owns a folder and who may write it, an entry looked at
// without following a link, and a lock held on a file itself rather than on its name.
namespace WorkFilesPlatform {

// Makes the folder readable and writable by this user only, when it is not there yet.
bool makePrivateFolder(const QString &path);
// Whether the path is a folder (not a link to one) of this user that no one else may
// write or read; why not, as a log line says it, in *why.
bool isPrivateFolder(const QString &path, QString *why);

// Whether the path leads to a folder of this user that no one else may write (a link to
// one counts); why not, as a log line says it, in *why.
bool isOwnFolder(const QString &path, QString *why);

enum class Entry { Missing, File, Folder, Other };
// What stands at the path, a link counting as Other whatever it points to; an entry of
// another user counts as Other too.
Entry ownEntry(const QString &path);

// Whether a process of that number runs on this computer (for this user or another one);
// true where that cannot be told.
bool processRuns(qint64 pid);

// A lock taken on the file itself, seen by every path that leads to it (a link, another
// name of the same file); -1 when it is held by another open of the file, or cannot be
// taken at all (*busy tells which).
int lockFile(const QString &path, bool *busy);
void unlockFile(int handle);
// Whether the locked file is still the one at the path (it was not replaced meanwhile).
bool isLockedFileAt(int handle, const QString &path);

} // namespace WorkFilesPlatform
