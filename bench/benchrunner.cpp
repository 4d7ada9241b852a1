#include "benchrunner.h"

#include "bzxfile.h"
#include "csvexport.h"
#include "filemanipulationcommand.h"
#include "imodellistbase.h"
#include "openmemoryprobe.h"
#include "projectgenerator.h"
#include "qdpxexporter.h"
#include "qdpximporter.h"
#include "projectsnapshot.h"
#include "reportfolders.h"
#include "searchbench.h"
#include "sqlitetool.h"
#include "textviewbench.h"
#include "undomanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

constexpr quint32 projectSeed = 20260105;
constexpr quint32 codingSeed = 7;
const QString protectedPassword = QStringLiteral("bench-password");
constexpr int settleLimitMs = 10 * 60 * 1000;
// A coding step, its undo and its redo should each fit into one frame of the view.
constexpr double frameMs = 16.0;
constexpr double overlapsTargetMs = 150.0;
// The tables the CSV export reads, for the reference dump.
const QStringList csvTables{QStringLiteral("tbl_memo"),
                            QStringLiteral("tbl_highlight"),
                            QStringLiteral("tbl_question_answer"),
                            QStringLiteral("tbl_zelbi"),
                            QStringLiteral("tbl_level"),
                            QStringLiteral("tbl_level_zelbi"),
                            QStringLiteral("tbl_source"),
                            QStringLiteral("tbl_source_metadata"),
                            QStringLiteral("tbl_source_metadata_key"),
                            QStringLiteral("tbl_source_metadata_value")};

// The report writer without its window: the bench measures the data, not the page.
class UnshownReportFolders : public ReportFolders
{
public:
    using ReportFolders::ReportFolders;

protected:
    void showViewer(const QString &, const QString &, ViewerMode) override {}
};

QString selectAll(const QStringList &tables)
{
    QString sql;
    for (const QString &table : tables)
        sql += QStringLiteral("SELECT * FROM \"%1\";\n").arg(table);
    return sql;
}

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return BenchReport::milliseconds(timer);
}

double median(QList<double> samples)
{
    return BenchReport::percentile(samples, 0.5);
}

} // namespace

BenchRunner::BenchRunner(BZXFile *store, const BenchProfile &profile, const QString &workFolder)
    : m_store(store)
    , m_profile(profile)
    , m_folder(workFolder)
{
}

QString BenchRunner::path(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

void BenchRunner::noteTarget(const QString &name, double ratio, double limit)
{
    if (ratio > limit)
        QTextStream(stderr) << m_profile.name << ": " << name << " is " << ratio << " times its reference (target "
                            << limit << ")\n";
}

bool BenchRunner::generate(ProjectGenerator &generator, const QString &project)
{
    if (!SqliteTool::isAvailable()) {
        QTextStream(stderr) << "the sqlite3 tool is missing (Debian package sqlite3)\n";
        return false;
    }
    if (!generator.generate(project, QString()))
        return false;
    m_store->close();
    m_store->waitForProjectTasks();
    return true;
}

bool BenchRunner::run()
{
    const QString project = path(m_profile.name + QStringLiteral(".bzx"));
    ProjectGenerator generator(m_store, m_profile, projectSeed);
    if (!generate(generator, project))
        return false;
    bool ok = measureBulkWrite(project, generator.writeMilliseconds());
    ok = measureOpen(QStringLiteral("open"), project, QString()) && ok;
    // Everything below runs on the project as the open left it.
    ok = ok && measureCodingLatency();
    ok = ok && measureStatistics(generator.totalAnswerLength());
    ok = ok && measureCsvExport(project);
    ok = ok && measureReportData();
    ok = ok && SearchBench(m_profile, &m_report, m_store).run();
    ok = ok && TextViewBench(m_profile, &m_report).run();
    ok = ok && measureQdpxExchange();
    m_store->close();
    m_store->waitForProjectTasks();

    if (ok && m_profile.name == QLatin1String("small")) {
        const QString protectedProject = path(QStringLiteral("small-protected.bzx"));
        ProjectGenerator protectedGenerator(m_store, m_profile, projectSeed);
        ok = protectedGenerator.generate(protectedProject, protectedPassword);
        m_store->close();
        m_store->waitForProjectTasks();
        ok = ok && measureOpen(QStringLiteral("open_protected"), protectedProject, protectedPassword);
        m_store->close();
        m_store->waitForProjectTasks();
    }
    return ok;
}

bool BenchRunner::runExports()
{
    const QString project = path(m_profile.name + QStringLiteral(".bzx"));
    ProjectGenerator generator(m_store, m_profile, projectSeed);
    if (!generate(generator, project))
        return false;
    double loadMs = 0;
    bool ok = openUntilModelsLoaded(project, QString(), &loadMs) >= 0;
    ok = ok && measureCodingLatency();
    ok = ok && measureCsvExport(project);
    ok = ok && measureReportData();
    m_store->close();
    m_store->waitForProjectTasks();
    return ok;
}

bool BenchRunner::measureBulkWrite(const QString &project, double storeMs)
{
    // The reference inserts the very rows the store wrote, as one script in one
    // transaction (sqlite3's dump), into a file of its own.
    const QString script = path(m_profile.name + QStringLiteral("-dump.sql"));
    const QString reference = path(m_profile.name + QStringLiteral("-reference.bzx"));
    QFile::remove(reference);
    if (SqliteTool::timed({project, QStringLiteral(".dump")}, QString(), script) < 0)
        return false;
    const double referenceMs = SqliteTool::timed({reference}, script);
    if (referenceMs < 0)
        return false;
    m_report.measured(m_profile.name + QStringLiteral("_bulk_write"), storeMs, QStringLiteral("ms"), referenceMs);
    noteTarget(QStringLiteral("bulk write"), storeMs / referenceMs, 2.0);
    QFile::remove(script);
    QFile::remove(reference);
    return true;
}

double BenchRunner::openUntilModelsLoaded(const QString &project, const QString &password, double *loadMs)
{
    const QList<QObject *> models{m_store->getZelbiModel(),
                                  m_store->getSourceModel(),
                                  m_store->getQuestionModel(),
                                  m_store->getQuestionAnswerMainModel(),
                                  m_store->getSourceMetadataKeyModel(),
                                  m_store->getSourceMetadataValueModel(),
                                  m_store->getSourceMetadataModel(),
                                  m_store->getGroupModel(),
                                  m_store->getZelbiGroupModel(),
                                  m_store->getZelbiShortcutKeyModel()};
    QElapsedTimer timer;
    timer.start();
    if (!m_store->openFile(project, false, password, false)) {
        QTextStream(stderr) << "cannot open " << project << ": " << m_store->getLastOpenError() << '\n';
        return -1;
    }
    const double returnedMs = BenchReport::milliseconds(timer);
    auto loaded = [&models] {
        return std::all_of(models.cbegin(), models.cend(), [](QObject *object) {
            auto *model = qobject_cast<IModelListBase *>(object);
            return !model || model->isInitialDataSet();
        });
    };
    while (!loaded()) {
        if (timer.elapsed() > settleLimitMs) {
            QTextStream(stderr) << "the shared models of " << project << " did not load\n";
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double totalMs = BenchReport::milliseconds(timer);
    *loadMs = totalMs - returnedMs;
    return totalMs;
}

bool BenchRunner::measureOpen(const QString &name, const QString &project, const QString &password)
{
    const QStringList tables = SqliteTool::tables(project);
    if (tables.isEmpty())
        return false;
    const QString prefix = m_profile.name + QLatin1Char('_') + name;
    // Taken first, while this process has the project closed: the child must find the file
    // free of another open's lock.
    if (!measureOpenMemory(prefix, name, project, password))
        return false;
    // The median of a few runs; the last open stays for the measurements that follow.
    QList<double> opens;
    QList<double> withoutWaits;
    QList<double> references;
    QList<double> loads;
    for (int run = 0; run < m_profile.openRuns; ++run) {
        const double reference = SqliteTool::timed({project, selectAll(tables)});
        if (reference < 0)
            return false;
        references.append(reference);
        if (run > 0) {
            m_store->close();
            m_store->waitForProjectTasks();
        }
        const double waitedBefore = m_store->resetWaitMilliseconds();
        double load = 0.0;
        const double open = openUntilModelsLoaded(project, password, &load);
        if (open < 0)
            return false;
        opens.append(open);
        withoutWaits.append(open - (m_store->resetWaitMilliseconds() - waitedBefore));
        loads.append(load);
    }
    const double reference = median(references);
    m_report.measured(prefix, median(opens), QStringLiteral("ms"), reference);
    // openFile itself lets the event loop run for fixed whiles (announcing the change of
    // project); the open's own work is the rest.
    const double value = median(withoutWaits);
    m_report.measured(prefix + QStringLiteral("_without_waits"), value, QStringLiteral("ms"), reference);
    // The part after openFile returned: the loading of the models alone.
    m_report.measured(prefix + QStringLiteral("_model_load"), median(loads), QStringLiteral("ms"));
    noteTarget(name + QStringLiteral(" without the fixed waits"), value / reference, 1.5);
    return true;
}

bool BenchRunner::measureOpenMemory(const QString &prefix, const QString &name, const QString &project,
                                    const QString &password)
{
    QString error;
    const OpenMemoryProbe::Result memory = OpenMemoryProbe::measure(project, password, &error);
    if (!memory.isValid()) {
        QTextStream(stderr) << "cannot measure the memory of opening " << project << ": " << error << '\n';
        return false;
    }
    // Against the project file's size: the ratio is the multiple of the file held in memory.
    const double megabyte = 1024.0 * 1024.0;
    const double fileMegabytes = double(QFileInfo(project).size()) / megabyte;
    const double peakMegabytes = double(memory.peakBytes) / megabyte;
    m_report.measured(prefix + QStringLiteral("_peak_memory"), peakMegabytes, QStringLiteral("MB"), fileMegabytes);
    noteTarget(name + QStringLiteral(" peak resident memory"), peakMegabytes / fileMegabytes, 3.0);
    // The peak includes what the process held before the open (Qt, the program, the empty
    // models); this part is what the open itself added on top.
    m_report.measured(prefix + QStringLiteral("_memory_added"), double(memory.addedBytes()) / megabyte,
                      QStringLiteral("MB"), fileMegabytes);
    return true;
}

bool BenchRunner::measureCodingLatency()
{
    UndoManager manager(m_store);
    FileManipulationCommand::setCurrentAuthor(QStringLiteral("Bench"));
    QRandomGenerator random(codingSeed);
    const QVariantList zelbis = m_store->zelbiIds();
    const QVariantList sources = m_store->sourceIds();
    if (zelbis.isEmpty() || sources.isEmpty())
        return false;

    QList<double> adds;
    for (int i = 0; i < m_profile.latencySpans; ++i) {
        const int sourceId = sources.at(int(random.bounded(quint32(sources.size())))).toInt();
        const int answerLength = m_profile.charactersPerSource;
        Highlight highlight;
        highlight.setZelbiId(zelbis.at(int(random.bounded(quint32(zelbis.size())))).toInt());
        highlight.setSourceId(sourceId);
        highlight.setQuestionId(1);
        const int length = 10 + int(random.bounded(300u));
        highlight.setStart(int(random.bounded(quint32(answerLength - length))));
        highlight.setLength(length);
        adds.append(timedMs([&] { manager.addHighlight(Highlight(highlight)); }));
    }
    // A span inside one of its zelbi's highlights adds no step; only real steps are undone.
    const int steps = manager.count();
    QList<double> undos;
    for (int i = 0; i < steps; ++i)
        undos.append(timedMs([&] { manager.undo(); }));
    QList<double> redos;
    for (int i = 0; i < steps; ++i)
        redos.append(timedMs([&] { manager.redo(); }));
    const bool complete = steps > 0 && manager.index() == steps && !manager.canRedo();
    manager.clearStack();
    FileManipulationCommand::setCurrentAuthor(QString());
    if (!complete) {
        QTextStream(stderr) << "coding, undo or redo did not complete (" << steps << " steps)\n";
        return false;
    }
    m_report.percentiles(m_profile.name + QStringLiteral("_add_highlight"), adds, QStringLiteral("ms"));
    m_report.percentiles(m_profile.name + QStringLiteral("_undo"), undos, QStringLiteral("ms"));
    m_report.percentiles(m_profile.name + QStringLiteral("_redo"), redos, QStringLiteral("ms"));
    for (const double p99 : {BenchReport::percentile(adds, 0.99), BenchReport::percentile(undos, 0.99),
                             BenchReport::percentile(redos, 0.99)}) {
        if (p99 > frameMs)
            QTextStream(stderr) << m_profile.name << ": a coding latency 99th percentile is " << p99
                                << " ms (target under " << frameMs << " ms, one frame)\n";
    }
    return true;
}

bool BenchRunner::measureStatistics(int totalAnswerLength)
{
    const QString prefix = m_profile.name + QLatin1Char('_');
    bool ok = true;
    auto timedQuery = [&](const QString &name, const std::function<bool()> &query) {
        bool answered = false;
        const double ms = timedMs([&] { answered = query(); });
        if (!answered) {
            QTextStream(stderr) << name << " gave no result\n";
            ok = false;
            return;
        }
        m_report.measured(prefix + name, ms, QStringLiteral("ms"));
    };
    timedQuery(QStringLiteral("coverage_by_author"),
               [&] { return !m_store->highlightsCoverageByAuthor(totalAnswerLength).isEmpty(); });
    timedQuery(QStringLiteral("coverage_by_zelbi"),
               [&] { return !m_store->highlightsCoverageByZelbi(totalAnswerLength).isEmpty(); });
    timedQuery(QStringLiteral("coverage_by_zelbi_and_author"),
               [&] { return !m_store->highlightsCoverageByZelbiAndAuthor(totalAnswerLength).isEmpty(); });
    QVariantList overlapping;
    timedQuery(QStringLiteral("zelbis_with_overlaps"), [&] {
        overlapping = m_store->zelbiIdsForZelbisWithOverlaps();
        return !overlapping.isEmpty();
    });
    if (!overlapping.isEmpty() && m_report.lastValue() > overlapsTargetMs)
        QTextStream(stderr) << m_profile.name << ": zelbis with overlaps took " << m_report.lastValue()
                            << " ms (target under " << overlapsTargetMs << " ms)\n";
    if (overlapping.isEmpty())
        return false;

    QRandomGenerator random(codingSeed);
    QList<double> pairs;
    QList<double> counts;
    for (int i = 0; i < m_profile.overlapPairs; ++i) {
        const int first = overlapping.at(int(random.bounded(quint32(overlapping.size())))).toInt();
        const int second = overlapping.at(int(random.bounded(quint32(overlapping.size())))).toInt();
        pairs.append(timedMs([&] { m_store->getOverlap(first, second); }));
        counts.append(timedMs([&] { m_store->getOverlappingZelbisCount(first); }));
    }
    m_report.percentiles(prefix + QStringLiteral("overlap_pair"), pairs, QStringLiteral("ms"));
    m_report.percentiles(prefix + QStringLiteral("overlapping_zelbis_count"), counts, QStringLiteral("ms"));
    return ok;
}

bool BenchRunner::measureCsvExport(const QString &project)
{
    const QString folder = path(m_profile.name + QStringLiteral("-csv"));
    if (!QDir().mkpath(folder))
        return false;
    // No file manager is opened from a bench run.
    CsvExport::setFolderOpener([](const QString &) {});
    bool exported = false;
    const double ms = timedMs([&] { exported = m_store->exportAsCSV(folder); });
    CsvExport::setFolderOpener({});
    if (!exported) {
        QTextStream(stderr) << "the CSV export failed\n";
        return false;
    }
    QStringList tables;
    const QStringList present = SqliteTool::tables(project);
    for (const QString &table : csvTables) {
        if (present.contains(table))
            tables.append(table);
    }
    const double referenceMs = SqliteTool::timed({QStringLiteral("-csv"), QStringLiteral("-header"), project,
                                                  selectAll(tables)},
                                                 QString(), path(m_profile.name + QStringLiteral("-reference.csv")));
    if (referenceMs < 0)
        return false;
    m_report.measured(m_profile.name + QStringLiteral("_csv_export"), ms, QStringLiteral("ms"), referenceMs);
    noteTarget(QStringLiteral("CSV export"), ms / referenceMs, 2.0);
    return true;
}

double BenchRunner::timeReportData(const QString &keepDataAs)
{
    UnshownReportFolders folders(m_store);
    const QString folder = folders.createReportFolder();
    if (folder.isEmpty())
        return -1;
    bool written = false;
    const double ms = timedMs([&] { written = folders.writeReportData(folder, QVariantList(), true, true); });
    if (!keepDataAs.isEmpty()) {
        QFile::remove(keepDataAs);
        QFile::copy(folder + QStringLiteral("/data/js/data.js"), keepDataAs);
    }
    ReportFolders::deleteFolder(folder);
    return written ? ms : -1;
}

bool BenchRunner::measureReportData()
{
    // Kept beside the exports, so that two builds' data can be compared.
    const double ms = timeReportData(path(m_profile.name + QStringLiteral("-report-data.js")));
    if (ms < 0) {
        QTextStream(stderr) << "the report data could not be written\n";
        return false;
    }
    m_report.measured(m_profile.name + QStringLiteral("_report_data"), ms, QStringLiteral("ms"));
    // The copy of the project the data is read from is part of that time; it is also how
    // long an edit committed just then waits: as a ratio to the whole writing.
    QList<double> copies;
    for (int run = 0; run < 3; ++run) {
        bool copied = false;
        copies.append(timedMs([&] { copied = ProjectSnapshot(m_store->connections()).isValid(); }));
        if (!copied) {
            QTextStream(stderr) << "the project could not be copied for the report\n";
            return false;
        }
    }
    m_report.measured(m_profile.name + QStringLiteral("_report_data_copy"), median(copies), QStringLiteral("ms"), ms);
    // An absolute target: the report of a large project is ready within five seconds.
    noteTarget(QStringLiteral("report data"), ms / 5000.0, 1.0);
    return true;
}

bool BenchRunner::measureQdpxExchange()
{
    const QString archive = path(m_profile.name + QStringLiteral(".qdpx"));
    bool exported = false;
    const double exportMs = timedMs([&] { exported = QDPXExporter::exportQDPX(m_store, archive); });
    if (!exported) {
        QTextStream(stderr) << "the REFI-QDA export failed\n";
        return false;
    }
    m_report.measured(m_profile.name + QStringLiteral("_qdpx_export"), exportMs, QStringLiteral("ms"));

    m_store->close();
    m_store->waitForProjectTasks();
    const QString imported = path(m_profile.name + QStringLiteral("-imported.bzx"));
    QFile::remove(imported);
    if (!m_store->openFile(imported, true, QString(), true)) {
        QTextStream(stderr) << "no project to import into\n";
        return false;
    }
    m_store->waitForProjectTasks();
    bool read = false;
    const double importMs = timedMs([&] {
        read = QDPXImporter::importQDPX(m_store, archive, QStringLiteral("bench"), 1200, 800);
    });
    if (!read) {
        QTextStream(stderr) << "the REFI-QDA import failed\n";
        return false;
    }
    m_report.measured(m_profile.name + QStringLiteral("_qdpx_import"), importMs, QStringLiteral("ms"));
    // Absolute targets: each way within ten seconds for a large project.
    noteTarget(QStringLiteral("REFI-QDA export"), exportMs / 10000.0, 1.0);
    noteTarget(QStringLiteral("REFI-QDA import"), importMs / 10000.0, 1.0);
    return true;
}
