#include "writetarget.h"

#include "projectlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("WriteTarget", text);
}

} // namespace

QString WriteTarget::take(ProjectLock &lock)
{
    const QString name = QFileInfo(lock.projectPath()).fileName();
    const QString lockFile = QDir::toNativeSeparators(lock.path());
    switch (lock.tryTake()) {
    case ProjectLock::Result::Taken:
    case ProjectLock::Result::Unavailable:
        return QString();
    case ProjectLock::Result::HeldElsewhere: {
        const QString holder = lock.holder();
        if (!holder.isEmpty())
            return tr("%1 is open in Velkaro for %2, so it is not replaced. Close it there first, or choose "
                      "another name.")
                    .arg(name, holder);
        return tr("%1 is open in another Velkaro program (who has it open cannot be told), so it is not replaced. "
                  "Close it there first, or choose another name.")
                .arg(name);
    }
    case ProjectLock::Result::Unverified: {
        const QString holder = lock.holder();
        if (!holder.isEmpty())
            return tr("%1 may be open in Velkaro for %2: its lock file %3 cannot be checked from here, so it is not "
                      "replaced. Choose another name.")
                    .arg(name, holder, lockFile);
        return tr("%1 may be open in Velkaro: its lock file %2 cannot be checked and does not tell who has it, so "
                  "it is not replaced. Choose another name.")
                .arg(name, lockFile);
    }
    }
    return QString();
}
