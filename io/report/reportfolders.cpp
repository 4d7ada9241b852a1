/*
 * Makes report and word-cloud folders under the system temp folder, fills each with a data.js
 * script and page files copied from resources, then shows the page in a modal viewer. Report data
 * may be started early on a global-pool worker by startReportData and kept in m_pending;
 * writeReportData later waits for that job when its folder, criteria and flags match, otherwise
 * cancels it and writes synchronously. The worker captures this, so the destructor and
 * cancelReportData block until it releases the job's semaphore. Each report section is read from
 * one snapshot of the project, and a cancelled or failed write discards data.js.
 */
#include "reportfolders.h"

#include "localpath.h"

#include "bzxfile.h"
#include "contrastcolor.h"
#include "datascriptwriter.h"
#include "filemanipulationcommand.h"
#include "pageresources.h"
#include "programexit.h"
#include "projectsnapshot.h"
#include "reportbuilder.h"
#include "reporttext.h"
#include "reportviewer.h"
#include "statementfailures.h"
#include "wordcount.h"
#include "workfiles.h"
#include "workfilesplatform.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <optional>

namespace {

// Both prefixes name the folders createFolder makes, and deleteFolder refuses any folder whose
// name starts with neither.
const QString reportPrefix = QStringLiteral("VelkaroReport_");
const QString wordCloudPrefix = QStringLiteral("VelkaroWordCloud_");

// The text colour that reads on the background, as the canvas chooses it.
QString contrastColorName(const QString &background)
{
    // The background string is parsed by QColor, and name() gives the chosen colour in #rrggbb
    // form.
    return contrastFontColor(QColor(background)).name();
}

// Each map of the list with keys added by extend.
template <class Extend>
QByteArray extendedJson(const QVariantList &maps, Extend extend)
{
    // An element that is not a map becomes an empty map before extend runs, so the array keeps one
    // object per input element.
    QJsonArray array;
    for (const QVariant &map : maps) {
        QVariantMap extended = map.toMap();
        extend(extended);
        array.append(QJsonObject::fromVariantMap(extended));
    }
    return ReportBuilder::toJson(array);
}

QByteArray plainJson(const QVariantList &list)
{
    return ReportBuilder::toJson(QJsonArray::fromVariantList(list));
}

} // namespace

// A data.js being written on a worker thread: what it was asked for, and its outcome
// once done is released.
struct ReportFolders::PendingReport {
    // Local path of the report folder, compared by writeReportData with its own argument to decide
    // whether this job can be reused.
    QString folder;
    QVariantList criteria;
    bool hierarchy = false;
    bool overlaps = false;
    // Set from the GUI thread and read by the worker after each section, so it must be atomic.
    std::atomic<bool> cancelled{false};
    // Released once by the worker when writeReportScript returns; waitFor re-releases it so any
    // later wait on the same job returns at once.
    QSemaphore done;
    // Written by the worker before it releases done, so readers that have acquired done see the
    // final value.
    bool written = false;
};

ReportFolders::ReportFolders(BZXFile *file)
    : m_file(file)
{
}

// Without this wait a running worker would call writeReportScript and sectionWritten on a
// destroyed object.
ReportFolders::~ReportFolders()
{
    // The worker uses this object; it stops at its next section.
    if (m_pending) {
        m_pending->cancelled = true;
        m_pending->done.acquire();
    }
}

// Polls with a 10 ms timeout instead of blocking, so the GUI thread keeps handling paint and timer
// events while the worker writes.
bool ReportFolders::waitFor(PendingReport &job)
{
    // The worker never waits for this thread; the event loop runs meanwhile so that the
    // progress display keeps painting, user input waits.
    while (!job.done.tryAcquire(1, 10)) {
        // A program that is ending stops the report at its next section.
        if (ProgramExit::isRequested())
            job.cancelled = true;
        // Processes non-input events for at most 10 ms per round; clicks and keys queue until the
        // job is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    // Puts the permit back; a second waitFor, cancelReportData or the destructor on this job would
    // otherwise block forever.
    job.done.release();
    return job.written;
}

// Returns false without starting a worker when the folder path is empty or either subfolder cannot
// be made; a previous pending job is cancelled first in every case.
bool ReportFolders::startReportData(const QString &reportFolder, const QVariantList &criteria,
                                    bool generateHierarchyViews, bool generateOverlapViews)
{
    cancelReportData();
    const QString folder = LocalPath::of(reportFolder);
    const QString scripts = folder + QStringLiteral("/data/js");
    // Made here, before the pictures' writer makes "data" as well.
    if (folder.isEmpty() || !createPath(scripts) || !createPath(folder + QStringLiteral("/data/css")))
        return false;
    // Shared with the lambda, so the job outlives m_pending.reset() while the worker still writes
    // to it.
    auto job = std::make_shared<PendingReport>();
    job->folder = folder;
    job->criteria = criteria;
    job->hierarchy = generateHierarchyViews;
    job->overlaps = generateOverlapViews;
    m_pending = job;
    // The global pool: closing the project waits for it before the connections go.
    QThreadPool::globalInstance()->start([this, job, path = scripts + QStringLiteral("/data.js")] {
        job->written = writeReportScript(path, job->criteria, job->hierarchy, job->overlaps, &job->cancelled);
        job->done.release();
    });
    return true;
}

// Does nothing when no job is pending; a finished job returns at once, a running one stops at its
// next section check.
void ReportFolders::cancelReportData()
{
    if (!m_pending)
        return;
    m_pending->cancelled = true;
    waitFor(*m_pending);
    m_pending.reset();
}

QString ReportFolders::createFolder(const QString &prefix)
{
    // QTemporaryDir replaces XXXXXX with random characters, giving for example
    // VelkaroReport_ab12cd directly under the temp path.
    QTemporaryDir dir(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        return QString();
    // Otherwise the folder would be deleted when dir goes out of scope at return.
    dir.setAutoRemove(false);
    // It may hold the deciphered text of a protected project: listed, so that a folder
    // left by a crash is removed at the next start.
    WorkFiles::add(dir.path());
    return dir.path();
}

QString ReportFolders::createReportFolder() const
{
    return createFolder(reportPrefix);
}

QString ReportFolders::createWordCloudFolder() const
{
    return createFolder(wordCloudPrefix);
}

// Removes only a real directory whose name has one of the two prefixes and whose parent is the
// temp folder itself, compared canonically; for example "/tmp/VelkaroReport_ab12cd/../x" cleans to
// "/tmp/x" and fails the prefix check.
bool ReportFolders::deleteFolder(const QString &path)
{
    const QString local = LocalPath::of(path);
    if (local.isEmpty() || !QDir::isAbsolutePath(local))
        return false;
    const QFileInfo folder(QDir::cleanPath(local));
    const QString name = folder.fileName();
    if (!name.startsWith(reportPrefix) && !name.startsWith(wordCloudPrefix))
        return false;
    if (folder.isSymLink() || !folder.isDir())
        return false;
    const QString tempPath = QFileInfo(QDir::tempPath()).canonicalFilePath();
    // An empty canonical temp path would match an unresolvable parent, so it is rejected first.
    if (tempPath.isEmpty() || QFileInfo(folder.absolutePath()).canonicalFilePath() != tempPath)
        return false;
    const QString removed = folder.absoluteFilePath();
    if (!QDir(removed).removeRecursively())
        return false;
    // Forgotten only after a successful removal, so a folder that could not be removed stays
    // listed for cleanup at the next start.
    WorkFiles::forget(removed);
    return true;
}

// An existing folder is accepted as it is; only a missing one is created.
bool ReportFolders::createPath(const QString &path)
{
    const QString local = LocalPath::of(path);
    // Inside the report's private folder; made private too, whatever the umask.
    return !local.isEmpty() && (QDir(local).exists() || WorkFilesPlatform::makePrivateFolder(local));
}

bool ReportFolders::copyPage(const QString &page, const QList<QPair<QString, QString>> &copies)
{
    PageResources::ensureRegistered();
    // QFile::copy does not overwrite an existing file, so every target is removed before any copy
    // is made.
    for (const auto &copy : copies)
        QFile::remove(copy.second);
    for (const auto &copy : copies) {
        const QString resource = QStringLiteral(":/%1/%2").arg(page, copy.first);
        // Stops at the first failed copy; copies made before it stay in place.
        if (!QFile::copy(resource, copy.second)) {
            qDebug() << "Failed to copy" << resource << "to" << copy.second;
            return false;
        }
        // Resources are read-only; the copies belong to the user, who may save over them.
        QFile::setPermissions(copy.second, QFile::permissions(copy.second) | QFileDevice::WriteOwner);
    }
    return true;
}

void ReportFolders::showViewer(const QString &page, const QString &folder, ViewerMode mode)
{
    // A program that is ending shows nothing more.
    if (ProgramExit::isRequested())
        return;
    // exec blocks until the viewer is closed, so fillFolder returns only afterwards.
    ReportViewer viewer(page, folder, mode, nullptr);
    viewer.exec();
}

bool ReportFolders::writeReportScript(const QString &path, const QVariantList &criteria, bool generateHierarchyViews,
                                      bool generateOverlapViews, const std::atomic<bool> *cancelled)
{
    // Every section from one committed state of the project, however many edits commit
    // while they are written: the page looks the ids of one section up in another.
    std::optional<ProjectSnapshot> snapshot;
    // When no project is open, no snapshot is taken and the sections are read without one.
    if (m_file->isOpened()) {
        snapshot.emplace(m_file->connections());
        if (!snapshot->isValid()) {
            qWarning().noquote() << "The report data cannot be written, the project could not be copied to read it:"
                                 << snapshot->errorString();
            return false;
        }
    }
    DataScriptWriter script(path);
    if (!script.open()) {
        qDebug() << "Failed to open file for writing report data:" << path;
        return false;
    }
    // A read that failed would leave its section empty beside full ones.
    const quint64 failures = StatementFailures::count();
    if (!writeReportSections(script, criteria, generateHierarchyViews, generateOverlapViews, cancelled)
        || StatementFailures::count() != failures) {
        // No partial data.js is left for a page to show.
        script.discard();
        return false;
    }
    return script.close();
}

bool ReportFolders::writeReportSections(DataScriptWriter &script, const QVariantList &criteria,
                                        bool generateHierarchyViews, bool generateOverlapViews,
                                        const std::atomic<bool> *cancelled)
{
    // Reports the section, then says whether to continue; a null cancelled pointer, as in the
    // synchronous path, never stops the write.
    const auto going = [this, cancelled](const QString &name) {
        sectionWritten(name);
        return !cancelled || !cancelled->load();
    };
    const auto flag = [&](const QString &name, bool value) {
        script.writeFlag(name, value);
        return going(name);
    };
    const auto section = [&](const QString &name, const QByteArray &json) {
        script.writeJson(name, json);
        return going(name);
    };
    // The builder caches highlights, answers and quote texts, so the three quote sections and the
    // summary share one set of reads.
    ReportBuilder builder(m_file, criteria);
    // Checked once after the builder is made, before any section is written.
    if (!going(QString()))
        return false;
    // Computed once and passed to all three coverage sections, so their percentages share one
    // denominator.
    const int projectLength = builder.projectTextLength();
    BZXFile *file = m_file;

    // The && chain stops at the first false result; later arguments are never evaluated, so a
    // cancelled job builds no further JSON.
    const bool written =
            flag(QStringLiteral("generateHierarchyViews"), generateHierarchyViews)
            && flag(QStringLiteral("generateOverlapViews"), generateOverlapViews)
            && section(QStringLiteral("zelbis"), extendedJson(file->zelbis(), [](QVariantMap &zelbi) {
                           zelbi.insert(QStringLiteral("textColor"),
                                        contrastColorName(zelbi.value(QStringLiteral("color")).toString()));
                       }))
            && section(QStringLiteral("sources"), extendedJson(file->sources(), [file, &builder](QVariantMap &source) {
                           const QVariant sourceId = source.value(QStringLiteral("sourceId"));
                           source.insert(QStringLiteral("metadata"), file->metadataForReport(sourceId));
                           source.insert(QStringLiteral("highlightsCount"), builder.highlightsCount(sourceId.toInt()));
                           source.insert(QStringLiteral("length"), builder.sourceTextLength(sourceId.toInt()));
                       }))
            && section(QStringLiteral("criteria"), plainJson(criteria))
            && section(QStringLiteral("metadataKeys"), extendedJson(file->metadataKeys(1, 0), [file](QVariantMap &key) {
                           key.insert(QStringLiteral("metadataOverview"),
                                      file->metadataOverviewForKeyId(key.value(QStringLiteral("keyId"))));
                       }))
            && section(QStringLiteral("highlightsCoverageByAuthor"),
                       plainJson(file->highlightsCoverageByAuthor(projectLength)))
            && section(QStringLiteral("highlightsCoverageByZelbi"), plainJson(file->highlightsCoverageByZelbi(projectLength)))
            && section(QStringLiteral("highlightsCoverageByZelbiAndAuthor"),
                       plainJson(file->highlightsCoverageByZelbiAndAuthor(projectLength)))
            && section(QStringLiteral("questions"), plainJson(file->questions()))
            && section(QStringLiteral("zelbisWithOverlaps"), plainJson(file->zelbiIdsForZelbisWithOverlaps()))
            && section(QStringLiteral("zelbisWithHierarchy"), plainJson(file->zelbiIdsForZelbisWithChildren()))
            && section(QStringLiteral("textSortedByCode"), builder.textSortedByCodeJson())
            && section(QStringLiteral("textSortedBySource"), builder.textSortedBySourceJson())
            && section(QStringLiteral("textSortedByQuestion"), builder.textSortedByQuestionJson())
            && section(QStringLiteral("textSortedByCodeSummary"), builder.textSortedByCodeSummaryJson())
            && section(QStringLiteral("memosSortedBySource"), ReportBuilder::toJson(builder.memosSortedBySource()));
    // The signature is written only after every section, so a page never gets a signed but
    // incomplete script.
    if (written)
        script.writeSignature(QStringLiteral("report"), FileManipulationCommand::currentAuthor(), file->fileName());
    return written;
}

// Called after each section with its name, and with an empty name once the builder exists; its
// body here does nothing.
void ReportFolders::sectionWritten(const QString &)
{
}

// Writes data.js before copying anything; when writeData fails nothing is copied and no viewer is
// shown.
bool ReportFolders::fillFolder(const QString &reportFolder, const PageFiles &files,
                               const std::function<bool(const QString &)> &writeData)
{
    const QString folder = LocalPath::of(reportFolder);
    const QString scripts = folder + QStringLiteral("/data/js");
    const QString styles = folder + QStringLiteral("/data/css");
    for (const QString &path : {scripts, styles}) {
        if (!createPath(path)) {
            qDebug() << "Failed to create folder:" << path;
            return false;
        }
    }
    if (!writeData(scripts + QStringLiteral("/data.js")))
        return false;

    QList<QPair<QString, QString>> copies;
    for (const QString &name : files.scripts)
        copies.append({name, scripts + QLatin1Char('/') + name});
    for (const QString &name : files.styles)
        copies.append({name, styles + QLatin1Char('/') + name});
    copies.append({files.page, folder + QLatin1Char('/') + files.page});
    // The same resource logo is copied to every listed path, since the page's scripts and styles
    // may look for it in different folders.
    for (const QString &logo : files.logos)
        copies.append({QStringLiteral("velkaro_logo.png"), folder + QLatin1Char('/') + logo});
    const bool copied = copyPage(files.prefix, copies);

    const QString page = folder + QLatin1Char('/') + files.page;
    // The viewer is shown whenever the page was copied, even if a later copy failed; the copy
    // result is still returned.
    if (QFileInfo::exists(page))
        showViewer(page, folder, files.mode);
    return copied;
}

bool ReportFolders::writeReportData(const QString &reportFolder, const QVariantList &criteria,
                                    bool generateHierarchyViews, bool generateOverlapViews)
{
    qDebug() << "writeReportData" << reportFolder;
    PageFiles files;
    files.prefix = QStringLiteral("report");
    files.scripts = QStringList{QStringLiteral("angular.min.js"), QStringLiteral("angular-sanitize.min.js"),
                                QStringLiteral("jquery.js"),      QStringLiteral("app.js"),
                                QStringLiteral("docx-bundle.js"), QStringLiteral("bootstrap.min.js")};
    files.styles = QStringList{QStringLiteral("bootstrap.min.css"), QStringLiteral("report.css")};
    files.page = QStringLiteral("report.html");
    files.logos = QStringList{QStringLiteral("data/velkaro_logo.png"), QStringLiteral("velkaro_logo.png"),
                              QStringLiteral("data/js/velkaro_logo.png")};
    files.mode = ReportMode;
    // Moving out leaves m_pending empty, so after this call no job stays pending whichever branch
    // runs.
    std::shared_ptr<PendingReport> started = std::move(m_pending);
    // A job is reused only when folder, criteria and both flags all equal this request's.
    if (started && (started->folder != LocalPath::of(reportFolder) || started->criteria != criteria
                    || started->hierarchy != generateHierarchyViews || started->overlaps != generateOverlapViews)) {
        // Asked for something else: written anew below, once the started one has stopped.
        m_pending = std::move(started);
        cancelReportData();
    }
    return fillFolder(reportFolder, files, [&](const QString &path) {
        if (started)
            return waitFor(*started);
        return writeReportScript(path, criteria, generateHierarchyViews, generateOverlapViews);
    });
}

bool ReportFolders::writeWordCloudScript(const QString &path)
{
    DataScriptWriter script(path);
    if (!script.open()) {
        qDebug() << "Failed to open file for writing wordcloud data:" << path;
        return false;
    }
    // These writes run on the calling thread with no snapshot or cancel check; only close's result
    // decides success.
    script.writeJson(QStringLiteral("sources"), plainJson(m_file->sources()));
    script.writeJson(QStringLiteral("wordCountBySource"), ReportBuilder::toJson(WordCount::bySource(m_file)));
    script.writeSignature(QStringLiteral("wordCloud"), FileManipulationCommand::currentAuthor(), m_file->fileName());
    return script.close();
}

bool ReportFolders::writeWordCloudData(const QString &reportFolder)
{
    qDebug() << "writeWordCloudData " << reportFolder;
    PageFiles files;
    files.prefix = QStringLiteral("wordcloud");
    files.scripts = QStringList{QStringLiteral("angular.min.js"),   QStringLiteral("jquery.js"),
                                QStringLiteral("app.js"),           QStringLiteral("bootstrap.min.js"),
                                QStringLiteral("wordcloud2.js"),    QStringLiteral("stopwords.js")};
    files.styles = QStringList{QStringLiteral("bootstrap.min.css"), QStringLiteral("wordcloud.css")};
    files.page = QStringLiteral("wordcloud.html");
    // A single logo path, inside data, unlike the report's three.
    files.logos = QStringList{QStringLiteral("data/velkaro_logo.png")};
    files.mode = WordCloudMode;
    return fillFolder(reportFolder, files, [this](const QString &path) { return writeWordCloudScript(path); });
}
