#include "qmlquerybench.h"

#include "bzxfile.h"
#include "qmlsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTextStream>

#include <memory>

namespace {

constexpr int screenLimitMs = 60 * 1000;
constexpr int picturesLimitMs = 10 * 60 * 1000;
constexpr double queryTargetMs = 2000.0;
constexpr double picturesTargetMs = 60000.0;
constexpr int canvasPictures = 10;

} // namespace

QmlQueryBench::QmlQueryBench(QmlSession *session, BZXFile *store, const BenchProfile &profile, BenchReport *report,
                             const QString &workFolder)
    : m_session(session)
    , m_store(store)
    , m_profile(profile)
    , m_report(report)
    , m_folder(workFolder)
{
}

bool QmlQueryBench::run()
{
    return measureQuery() && measureReportPictures();
}

bool QmlQueryBench::measureQuery()
{
    const QStringList authors = m_store->highlightsAuthors();
    if (authors.isEmpty()) {
        QTextStream(stderr) << "no highlight author to query\n";
        return false;
    }
    QObject *manager = m_session->manager();
    manager->setProperty("showQueryScreen", true);
    QQuickItem *screen = nullptr;
    const bool shown = QmlSession::waitUntil([&] {
        screen = m_session->firstItemOfType(QStringLiteral("QueryScreen"));
        return screen != nullptr;
    }, screenLimitMs);
    QObject *row = shown ? QmlSession::call(QmlSession::objectProperty(screen, "leftQuery"), "row", {0}).value<QObject *>()
                         : nullptr;
    if (!row) {
        manager->setProperty("showQueryScreen", false);
        QTextStream(stderr) << "the query screen did not show its first criterion\n";
        return false;
    }
    QmlSession::call(row, "choose", {QStringLiteral("HA"), authors.first(), QVariant()});

    QElapsedTimer timer;
    timer.start();
    QmlSession::call(screen, "query", {false, true});
    const bool drawn = m_session->waitForFrame(screenLimitMs);
    const double ms = BenchReport::milliseconds(timer);
    const int found = screen->property("leftHighlightsCount").toInt();
    manager->setProperty("showQueryScreen", false);
    if (!drawn || found == 0) {
        QTextStream(stderr) << "the query found " << found << " highlights of " << authors.first() << '\n';
        return false;
    }
    m_report->measuredAgainst(m_profile.name + QStringLiteral("_query_one_criterion"), ms, QStringLiteral("ms"),
                              queryTargetMs, QStringLiteral("within 2 s"));
    return true;
}

bool QmlQueryBench::measureReportPictures()
{
    QObject *manager = m_session->manager();
    manager->setProperty("generateHierarchyViews", false);
    manager->setProperty("generateOverlapViews", false);
    QDir folder(QDir(m_folder).filePath(m_profile.name + QStringLiteral("-report")));
    std::unique_ptr<QQuickItem> generator(m_session->createItem(QStringLiteral("report/ReportPixmapGenerator.qml"),
                                                                {{QStringLiteral("outputFolder"), folder.path()}}));
    if (!generator)
        return false;
    QElapsedTimer timer;
    timer.start();
    // The generator goes back to step 0 when it has saved its last picture.
    generator->setProperty("step", 1);
    const bool finished = QmlSession::waitUntil([&] { return generator->property("step").toInt() == 0; },
                                                picturesLimitMs);
    const double ms = BenchReport::milliseconds(timer);
    const int failed = generator->property("grabsFailed").toInt();
    const int saved = folder.entryList({QStringLiteral("main_canvas_*.png")}, QDir::Files).size();
    generator.reset();
    folder.removeRecursively();
    if (!finished || failed > 0 || saved != canvasPictures) {
        QTextStream(stderr) << "the report saved " << saved << " canvas pictures, " << failed << " failed\n";
        return false;
    }
    m_report->measuredAgainst(m_profile.name + QStringLiteral("_report_canvas_pictures"), ms, QStringLiteral("ms"),
                              picturesTargetMs, QStringLiteral("within 60 s"));
    return true;
}
