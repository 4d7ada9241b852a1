#include "qmlbench.h"

#include "qmlcanvasbench.h"
#include "qmlquerybench.h"
#include "qmlsession.h"
#include "qmlviewbench.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

QmlBench::QmlBench(BZXFile *store, const BenchProfile &profile, const QString &workFolder)
    : m_store(store)
    , m_profile(profile)
    , m_folder(workFolder)
{
}

bool QmlBench::run()
{
    const QString project = QDir(m_folder).filePath(m_profile.name + QStringLiteral(".bzx"));
    if (!QFileInfo::exists(project)) {
        QTextStream(stderr) << "no " << project << " to show in the interface\n";
        return false;
    }
    QmlSession session(m_store, m_folder);
    if (!session.start())
        return false;
    bool ok = QmlCanvasBench(&session, m_store, m_profile, &m_report).run(project);
    ok = ok && QmlViewBench(&session, m_store, m_profile, &m_report).run();
    ok = ok && QmlQueryBench(&session, m_store, m_profile, &m_report, m_folder).run();
    return ok;
}
