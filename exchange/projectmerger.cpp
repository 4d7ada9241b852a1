#include "projectmerger.h"

#include "bzxfileopenhelper.h"
#include "progressoutput.h"
#include "project.h"
#include "projectfold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <QtDebug>

namespace {

// Renumbers every record to its position plus one through change, in list order.
template <bool printTitles = false, class R, class Get, class Change>
void numberFromOne(QList<R> &list, Get get, Change change)
{
    for (int i = 0; i < list.size(); ++i) {
        const int id = (list.at(i).*get)();
        if (id != i + 1)
            change(id, i + 1);
        if constexpr (printTitles)
            printProgress(list.at(i).title());
    }
}

} // namespace

ProjectMerger::ProjectMerger(QObject *parent) : QObject(parent) {}

ProjectMerger::~ProjectMerger()
{
    clearMerger();
}

QString ProjectMerger::openProblem(const QString &path)
{
    BZXFileOpenHelper probe(QUrl::fromLocalFile(path), false);
    return probe.inspectProject() ? QString() : probe.errorText();
}

bool ProjectMerger::tryProjectSingleQuestion(const QString &name, const QString &path, bool master)
{
    Project probe(name, QUrl::fromLocalFile(path));
    if (!probe.isOpened())
        return false;
    const int kind = probe.singleQuestionId();
    if (kind == -1)
        return false;
    if (!m_master)
        return master;
    if (kind == m_master->singleQuestionId())
        return true;
    // A master of the other kind may still be replaced while nothing depends on it.
    return master && m_projects.empty();
}

bool ProjectMerger::tryProjectPassword(const QString &name, const QString &path, const QString &password)
{
    Project probe(name, QUrl::fromLocalFile(path));
    // Without an open file every preference reads as missing, which would pass an empty
    // password for any file at all.
    return probe.isOpened() && probe.applyPassword(password, true, probe.database());
}

std::unique_ptr<Project> ProjectMerger::loadProject(const QString &name, const QString &path, const QString &password)
{
    auto project = std::make_unique<Project>(name);
    if (!project->load(QUrl::fromLocalFile(path), password))
        return nullptr;
    return project;
}

bool ProjectMerger::setMaster(const QString &name, const QString &path, const QString &password)
{
    m_master.reset();
    m_master = loadProject(name, path, password);
    return m_master != nullptr;
}

bool ProjectMerger::addProject(const QString &name, const QString &path, const QString &password)
{
    std::unique_ptr<Project> project = loadProject(name, path, password);
    if (!project)
        return false;
    m_projects.push_back(std::move(project));
    return true;
}

bool ProjectMerger::removeProject(const QString &path)
{
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    for (size_t i = 0; i < m_projects.size(); ++i) {
        if (m_projects.at(i)->absoluteFilePath() == absolutePath) {
            m_projects.erase(m_projects.begin() + long(i));
            printProgress(QString::number(i));
            return true;
        }
    }
    return false;
}

bool ProjectMerger::exists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool ProjectMerger::merge(const QString &name, const QString &path, const QString &password)
{
    if (!m_master || m_projects.empty())
        return false;
    // Checked before anything changes in memory; the write checks again and never replaces.
    if (path.isEmpty() || QFileInfo::exists(path)) {
        qDebug().noquote() << "merge refused: the target exists:" << path;
        return false;
    }

    // The projects in memory are changed by a merge; merged a second time they would add
    // their answers, memos and highlights again, so a result would carry everything twice.
    if (m_mergeAttempted) {
        qDebug("merge refused: the loaded projects were merged already; load them again");
        return false;
    }
    m_mergeAttempted = true;

    QElapsedTimer timer;
    timer.start();
    prepareMaster();
    for (const std::unique_ptr<Project> &project : m_projects)
        mergeProject(*project);
    const qint64 mergeTime = qMax<qint64>(1, timer.nsecsElapsed() / 1000);

    timer.restart();
    if (!m_master->saveToFile(name, QUrl::fromLocalFile(path), password)) {
        qDebug().noquote() << "merge not written:" << path;
        return false;
    }
    const qint64 writeTime = qMax<qint64>(1, timer.nsecsElapsed() / 1000);
    printProgress(QStringLiteral("merging %1").arg(mergeTime));
    printProgress(QStringLiteral("writing %1").arg(writeTime));
    printProgress(QStringLiteral("ratio %1 %2").arg(double(mergeTime) / writeTime).arg(double(writeTime) / mergeTime));
    return true;
}

void ProjectMerger::clearMerger()
{
    m_projects.clear();
    m_master.reset();
    m_mergeAttempted = false;
}

QVariantList ProjectMerger::compareAllSourceByName()
{
    printProgress(QStringLiteral("compare"));
    printProgress(QStringLiteral("finding sources with the same name"));
    for (size_t i = 0; i < m_projects.size(); ++i) {
        for (size_t j = i + 1; j < m_projects.size(); ++j) {
            Project &first = *m_projects.at(i);
            Project &second = *m_projects.at(j);
            for (const Source &source : first.sources()) {
                if (second.sourceByTitle(source.title()))
                    printProgress(QStringLiteral("%1 %2 %3").arg(source.title(), first.fileName(), second.fileName()));
            }
        }
    }
    return {};
}

void ProjectMerger::prepareMaster()
{
    Project &m = *m_master;
    numberFromOne<true>(m.sources(), &Source::sourceId, [&m](int from, int to) { m.changeSourceId(from, to); });
    numberFromOne(m.metadataKeys(), &SourceMetadataKey::keyId,
                  [&m](int from, int to) { m.changeMetadataKeyId(from, to); });
    numberFromOne(m.metadataValues(), &SourceMetadataValue::valueId,
                  [&m](int from, int to) { m.changeMetadataValueId(from, to); });
    numberFromOne(m.sourceMetadata(), &SourceMetadata::metadataId,
                  [&m](int from, int to) { m.changeSourceMetadataId(from, to); });
    numberFromOne(m.questions(), &Question::questionId, [&m](int from, int to) { m.changeQuestionId(from, to); });
    numberFromOne(m.answers(), &QuestionAnswer::answerId, [&m](int from, int to) { m.changeAnswerId(from, to); });
    numberFromOne(m.highlights(), &Highlight::highlightId, [&m](int from, int to) {
        printProgress(QStringLiteral("%1 %2").arg(from).arg(to));
        m.changeHighlightId(from, to);
    });
    numberFromOne(m.groups(), &Group::groupId, [&m](int from, int to) {
        printProgress(QStringLiteral("%1 %2").arg(from).arg(to));
        m.changeGroupId(from, to);
    });
    numberFromOne(m.zelbiGroups(), &ZelbiGroup::id, [&m](int from, int to) { m.changeZelbiGroupId(from, to); });
    numberFromOne<true>(m.zelbis(), &Zelbi::zelbiId, [&m](int from, int to) { m.changeZelbiId(from, to); });
    printProgress(QStringLiteral("master prepared"));
}

void ProjectMerger::mergeProject(Project &other)
{
    ProjectFold(*m_master, other).run();
}
