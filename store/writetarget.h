#pragma once

#include <QString>

class ProjectLock;

// Every project file written to a path (a reduced copy, saving as) first takes that path's
// one-writer lock, as opening a project does: a file that another program has open is
// never replaced under it, which would leave that program writing into a file that is no
// longer there and lose what it holds.
namespace WriteTarget {

// Takes the lock, made for the path about to be written. Empty when it is this process's
// now, or when no lock file can be made beside the path (the write then succeeds or fails
// on its own); otherwise why the file is not written, in the user's words, naming who has
// it open when the lock file tells.
QString take(ProjectLock &lock);

// Makes the file and removes it again, so that a folder the user may not write, or any
// other reason the system gives, is named with the file before anything is written; empty
// when the file can be made. The path must not exist yet; the message names target (a work
// file made beside it is tried for it) or, when that is empty, the path.
QString cannotCreate(const QString &path, const QString &target = QString());
// The same, keeping the empty file made: it is the caller's, to fill or remove.
QString createEmpty(const QString &path, const QString &target = QString());

} // namespace WriteTarget
