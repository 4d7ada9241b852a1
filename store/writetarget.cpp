#include "writetarget.h"

#include "projectlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("WriteTarget", text);
}

// Why a file that another program shows is not written over it.
QString openElsewhere(const QString &name, const QString &how)
{
    return tr("%1 is %2, so it is not replaced. Close it there first, or choose another name.").arg(name, how);
}

} // namespace

QString WriteTarget::take(ProjectLock &lock)
{
    const QString name = QFileInfo(lock.projectPath()).fileName();
    const QString lockFile = QDir::toNativeSeparators(lock.path());
    switch (lock.tryTake()) {
    case ProjectLock::Result::Taken:
    case ProjectLock::Result::Unavailable: {
        QString readers;
        if (lock.keepReadersOff(&readers))
            return QString();
        return openElsewhere(name, readers.isEmpty() ? tr("open read-only in another Velkaro program (who has it "
                                                          "open cannot be told)")
                                                     : tr("open read-only in Velkaro for %1").arg(readers));
    }
    case ProjectLock::Result::HeldElsewhere: {
        const QString holder = lock.holder();
        return openElsewhere(name, holder.isEmpty() ? tr("open in another Velkaro program (who has it open cannot "
                                                         "be told)")
                                                    : tr("open in Velkaro for %1").arg(holder));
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

QString WriteTarget::createEmpty(const QString &path, const QString &target)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return tr("%1 cannot be written: %2.")
                .arg(QDir::toNativeSeparators(target.isEmpty() ? path : target), file.errorString());
    return QString();
}

QString WriteTarget::cannotCreate(const QString &path, const QString &target)
{
    const QString why = createEmpty(path, target);
    if (why.isEmpty())
        QFile::remove(path);
    return why;
}
