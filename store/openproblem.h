#pragma once

#include <QString>

class BZXFileOpenHelper;

// Why a project file cannot be opened, in the words the opening dialog shows: what is
// wrong with the file and what the user can do, rather than the coded "[code] text" of
// the open helper, which stays the store's last open error.
namespace OpenProblem {

QString describe(const BZXFileOpenHelper &helper, const QString &fileName);
QString passwordMissing(const QString &fileName);
QString passwordWrong();
// An open that would have to write (upgrade the format, convert the password) into a
// project that can only be read.
QString needsWriting(const QString &fileName, const QString &readOnlyReason);

} // namespace OpenProblem
