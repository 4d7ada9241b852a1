#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>

class BZXFile;
class DataScriptWriter;

// The report and word-cloud folders: made under the temporary directory, filled with the
// generated data.js and the page copied from the resources, shown in the report viewer
// and removed again. The application helper forwards its report operations here.
class ReportFolders
{
public:
    enum ViewerMode { ReportMode = 1, WordCloudMode = 2 };

    explicit ReportFolders(BZXFile *file);
    virtual ~ReportFolders();

    // A new "VelkaroReport_XXXXXX" or "VelkaroWordCloud_XXXXXX" folder, kept after use;
    // "" when it could not be made.
    QString createReportFolder() const;
    QString createWordCloudFolder() const;

    // Writes data.js and copies the page into the folder, then shows it modally (when the
    // page is there). True when every page file was copied.
    bool writeReportData(const QString &reportFolder, const QVariantList &criteria, bool generateHierarchyViews,
                         bool generateOverlapViews);
    bool writeWordCloudData(const QString &reportFolder);

    // Starts writing the report's data.js into the folder on a worker thread and returns at
    // once (false when its folders could not be made), so that the data is written while
    // the report's pictures are drawn. writeReportData with the same folder and arguments
    // then waits for it instead of writing again; any other call there writes anew. Only
    // reads of the project happen on the worker, each on its thread's own connection.
    bool startReportData(const QString &reportFolder, const QVariantList &criteria, bool generateHierarchyViews,
                         bool generateOverlapViews);
    // Stops a started writing at its next section and waits for its end; nothing when none
    // runs. Called before the folder goes, and by the destructor.
    void cancelReportData();

    // Removes a folder made by createReportFolder or createWordCloudFolder, given as a
    // path or a file URL. Anything else (another folder, a link, a relative or empty path)
    // is refused with false and left alone.
    static bool deleteFolder(const QString &path);

    // The folder and its missing parents; the path may be a file URL.
    static bool createPath(const QString &path);

protected:
    // Runs the viewer modally; it deletes the folder when it closes.
    virtual void showViewer(const QString &page, const QString &folder, ViewerMode mode);
    // Called on the thread writing a report's data.js (a worker for a started writing) once
    // its project is read from one state (an empty name) and after each variable is
    // written; nothing by default. Tests pause the writing here.
    virtual void sectionWritten(const QString &name);

private:
    // What a folder receives from the resources ":/<prefix>/": the scripts into data/js,
    // the styles into data/css, the page at the top and the logo at each listed place.
    struct PageFiles {
        QString prefix;
        QStringList scripts;
        QStringList styles;
        QString page;
        QStringList logos;
        ViewerMode mode = ReportMode;
    };

    // Makes data/js and data/css, writes data.js with writeData, copies the page files,
    // then shows the page when it is there. True when every copy succeeded.
    bool fillFolder(const QString &reportFolder, const PageFiles &files,
                    const std::function<bool(const QString &)> &writeData);
    static QString createFolder(const QString &prefix);
    // Removes the destinations, then copies ":/<page>/<name>" one after the other while
    // every copy succeeds; pairs of (resource name, destination path).
    static bool copyPage(const QString &page, const QList<QPair<QString, QString>> &copies);
    // Reads the whole project from a snapshot of it taken first; stops between sections
    // once *cancelled is set, with false. A failed or stopped writing leaves no data.js.
    bool writeReportScript(const QString &path, const QVariantList &criteria, bool generateHierarchyViews,
                           bool generateOverlapViews, const std::atomic<bool> *cancelled = nullptr);
    bool writeReportSections(DataScriptWriter &script, const QVariantList &criteria, bool generateHierarchyViews,
                             bool generateOverlapViews, const std::atomic<bool> *cancelled);
    struct PendingReport;
    // Waits for the job while the event loop runs (its progress display keeps painting);
    // its outcome.
    static bool waitFor(PendingReport &job);
    bool writeWordCloudScript(const QString &path);

    BZXFile *m_file;
    std::shared_ptr<PendingReport> m_pending;
};
