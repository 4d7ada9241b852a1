#include "fixturehelper.h"

#include "fixtureproject.h"

#include <QCoreApplication>
#include <QFileOpenEvent>

FixtureHelper::FixtureHelper(FixtureProject *project, QObject *parent)
    : QObject(parent)
    , m_project(project)
{
}

QString FixtureHelper::folder() const
{
    return m_project->folder();
}

bool FixtureHelper::reopen()
{
    m_projectPath = m_project->openFreshCopy();
    emit projectPathChanged();
    return !m_projectPath.isEmpty();
}

QString FixtureHelper::copyProject() const
{
    return m_project->copy();
}

void FixtureHelper::sendFileOpen(const QString &path) const
{
    QFileOpenEvent event(path);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}
