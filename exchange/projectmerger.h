#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

class Project;

// Merges several project files into one new file. The master and the further projects
// are loaded whole into memory, the master renumbered 1, 2, 3, ..., each further project
// folded in table by table through explicit id maps (ProjectFold: the same zelbi,
// question, metadata key or group is not duplicated), and the result written to a new
// file. The files read are not changed by
// the merge. One instance lives for the whole run (the QML context property
// "projectMerger"); it works synchronously on the GUI thread, shows no messages and
// reports progress on the standard output.
class ProjectMerger : public QObject
{
    Q_OBJECT

public:
    explicit ProjectMerger(QObject *parent = nullptr);
    ~ProjectMerger() override;

    // Why the file cannot be merged as a project at all (it is missing, unreadable, of
    // another format or no project of this program), as a user reads it; empty when it
    // can be. Only reads: a refused file is left exactly as it was.
    Q_INVOKABLE QString openProblem(const QString &path);
    // Whether the file's kind (single or several questions) fits the master's.
    Q_INVOKABLE bool tryProjectSingleQuestion(const QString &name, const QString &path, bool master);
    // Whether password opens the file.
    Q_INVOKABLE bool tryProjectPassword(const QString &name, const QString &path, const QString &password);
    Q_INVOKABLE bool setMaster(const QString &name, const QString &path, const QString &password);
    Q_INVOKABLE bool addProject(const QString &name, const QString &path, const QString &password);
    Q_INVOKABLE bool removeProject(const QString &path);
    Q_INVOKABLE bool exists(const QString &path);
    // Writes the merged project to path under password; an existing file is never replaced.
    // Once the projects have been merged (written or not) they are not merged again until
    // clearMerger.
    Q_INVOKABLE bool merge(const QString &name, const QString &path, const QString &password);
    Q_INVOKABLE void clearMerger();
    // Prints the source titles each pair of added projects share; always an empty list.
    Q_INVOKABLE QVariantList compareAllSourceByName();

    Project *master() const { return m_master.get(); }
    int projectCount() const { return int(m_projects.size()); }

private:
    std::unique_ptr<Project> loadProject(const QString &name, const QString &path, const QString &password);
    void prepareMaster();
    void mergeProject(Project &other);

    std::vector<std::unique_ptr<Project>> m_projects;
    std::unique_ptr<Project> m_master;
    bool m_mergeAttempted = false;
};
