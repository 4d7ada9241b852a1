#include "readonlyplace.h"

#include <QFileInfo>
#include <QProcess>

namespace {

bool writable(const QString &path)
{
    return QFileInfo(path).isWritable();
}

bool chattr(const QString &flag, const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("chattr"), {flag, path});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

ReadOnlyPlace::ReadOnlyPlace(const QString &path) : m_path(path), m_permissions(QFile::permissions(path))
{
    QFile::setPermissions(path, m_permissions & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup
                                                  | QFile::WriteOther));
    if (writable(path))
        m_immutable = chattr(QStringLiteral("+i"), path);
    m_readOnly = !writable(path);
}

ReadOnlyPlace::~ReadOnlyPlace()
{
    restore();
}

void ReadOnlyPlace::restore()
{
    if (m_immutable)
        chattr(QStringLiteral("-i"), m_path);
    m_immutable = false;
    QFile::setPermissions(m_path, m_permissions);
}
