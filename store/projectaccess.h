#pragma once

#include <QString>

// Whether a project file can be written where it lies. SQLite opens a file it may not
// write for reading only, and a folder in which it cannot make its journal fails only at
// the first change; found out that late, every edit would be dropped. Asked before a
// project is opened, so the program can open it read-only and say why.
namespace ProjectAccess {

enum class ReadOnlyReason {
    None,
    FileReadOnly,     // the file itself may not be written
    FolderReadOnly,   // the folder may not be written: no journal (and no lock) can be made
    NotWritable,      // SQLite refused a change although the permissions allow it
    OpenElsewhere,    // another running program is writing the project
    LockUnverified,   // its lock file cannot be checked: whether another program writes it cannot be told
};

// What the permissions of the file and its folder allow, asked with the caller's
// effective rights.
ReadOnlyReason permissionReason(const QString &path);
// The permissions, then a change tried on the file. Changes nothing: the change is rolled
// back before anything reaches the file.
ReadOnlyReason readOnlyReason(const QString &path);
// The reason as the notice of a read-only project says it; empty for None.
QString describe(ReadOnlyReason reason);

} // namespace ProjectAccess
