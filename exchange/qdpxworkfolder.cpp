#include "qdpxworkfolder.h"

#include "progressoutput.h"
#include "workfiles.h"

#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Timestamp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <exception>

QdpxWorkFolder::QdpxWorkFolder()
{
    const QString base = temporaryDirectory();
    if (base.isEmpty())
        return;
    QDir parent(base);
    const QString stem = QStringLiteral("Velkaro_%1").arg(Poco::Timestamp().epochMicroseconds());
    // mkdir fails on an existing name, so a folder made here is never someone else's.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = attempt == 0 ? stem + QStringLiteral("_qdpx")
                                          : QStringLiteral("%1-%2_qdpx").arg(stem).arg(attempt);
        if (parent.mkdir(name)) {
            m_path = parent.filePath(name);
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            WorkFiles::add(m_path);
            printProgress(m_path);
            return;
        }
    }
    qWarning().noquote() << Q_FUNC_INFO << "no temporary folder could be made in" << base;
}

QdpxWorkFolder::~QdpxWorkFolder()
{
    if (m_path.isEmpty())
        return;
    // Entries unpacked from an archive may have names that are not valid in the system's
    // encoding; the work-file removal reaches those too.
    WorkFiles::remove(m_path);
    if (QFileInfo::exists(m_path))
        qWarning().noquote() << Q_FUNC_INFO << "temporary folder not fully removed:" << m_path;
}

QString QdpxWorkFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

QString QdpxWorkFolder::temporaryDirectory()
{
    try {
        QString path = QDir::cleanPath(QString::fromStdString(Poco::Path::temp()));
        return path;
    } catch (const Poco::Exception &e) {
        qWarning().noquote() << Q_FUNC_INFO << QString::fromStdString(e.displayText());
    } catch (const std::exception &e) {
        qWarning().noquote() << Q_FUNC_INFO << e.what();
    }
    return QString();
}
