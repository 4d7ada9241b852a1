#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The few calls of the operating system that the work files and the project lock need
// and Qt does not offer: who owns a folder and who may write it, an entry looked at
// without following a link, and a lock held on a file itself rather than on its name.
namespace WorkFilesPlatform {

// Makes the folder readable and writable by this user only, when it is not there yet,
// whatever the umask; every missing folder above it is made the same way.
bool makePrivateFolder(const QString &path);
// Whether the path is a folder (not a link to one) of this user that no one else may
// write or read; why not, as a log line says it, in *why.
bool isPrivateFolder(const QString &path, QString *why);

// Whether the path leads to a folder of this user that no one else may write (a link to
// one counts); why not, as a log line says it, in *why. A folder its group may write
// counts as the user's when that group is the user's own private group.
bool isOwnFolder(const QString &path, QString *why);

// What a folder's owner, group and mode say, for the decision above.
struct FolderFacts {
    bool isFolder = false;
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;
};
// Whether the group is the user's private group: the user's primary group, with no
// member but the user (a group of the user's own name, as systems make them, or one whose
// member list is empty or the user alone).
bool isPrivateGroup(unsigned group, unsigned user);
// The same on what the user and group databases say.
bool isPrivateGroupEntry(const QString &groupName, const QStringList &members, const QString &userName,
                         bool isPrimaryGroup);
// The decision of isOwnFolder on given facts; why not in *why.
bool isOwnFolderFacts(const FolderFacts &facts, unsigned user, const QString &path, QString *why);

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

// A program that shows the file without writing it holds a shared lock on it, which a
// program about to replace the file cannot take over: a reader of a file that is then
// replaced would go on showing a file that is no longer there, and save a copy of another.
// -1 when it cannot be taken: *busy true when another program is replacing the file
// right now.
int markReading(const QString &path, bool *busy);
// Taken before a file is replaced: held until unlockFile, so that no reader starts
// meanwhile. -1 with *readers true when programs show the file; -1 with *readers false
// when there is no file or no lock can be had on it (the write then goes on).
int keepReadersOff(const QString &path, bool *readers);
// The processes of this computer holding a reading mark on the file, as far as this user
// may see them; the search is bounded, so a list may be incomplete.
QList<qint64> readersOf(const QString &path);
// The user a process of this computer runs for; empty when that cannot be told.
QString processUser(qint64 pid);
// Whether the locked file is still the one at the path (it was not replaced meanwhile).
bool isLockedFileAt(int handle, const QString &path);

} // namespace WorkFilesPlatform
