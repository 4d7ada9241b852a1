#include "qmlviewbench.h"

#include "bzxfile.h"
#include "qmlcanvasbench.h"
#include "qmlsession.h"
#include "zelbi.h"

#include <QElapsedTimer>
#include <QHash>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

constexpr int viewLimitMs = 60 * 1000;
constexpr double hierarchyTargetMs = 1000.0;
constexpr double switchMedianTargetMs = 300.0;
constexpr double switchP99TargetMs = 1000.0;
constexpr quint32 switchSeed = 31;

// Whether the source panel shows the source with every answer item loaded.
bool answersLoaded(QQuickItem *panel, int sourceId)
{
    if (!panel || panel->property("currentSourceId").toInt() != sourceId)
        return false;
    const int items = panel->property("itemCount").toInt();
    if (items == 0)
        return false;
    for (int i = 0; i < items; ++i) {
        QObject *item = QmlSession::call(panel, "answerItem", {i}).value<QObject *>();
        if (!item || !item->property("loaded").toBool())
            return false;
    }
    return true;
}

// The zelbi whose hierarchy view shows the most zelbis (itself, its children and
// grandchildren), with that number.
QPair<int, int> largestHierarchy()
{
    QMultiHash<int, int> children;
    const QList<Zelbi> zelbis = Zelbi::findAll();
    for (const Zelbi &zelbi : zelbis)
        children.insert(zelbi.parentZelbiId(), zelbi.zelbiId());
    QPair<int, int> largest(-1, 0);
    for (const Zelbi &zelbi : zelbis) {
        int shown = 1;
        const QList<int> direct = children.values(zelbi.zelbiId());
        for (const int child : direct)
            shown += 1 + children.count(child);
        if (shown > largest.second)
            largest = qMakePair(zelbi.zelbiId(), shown);
    }
    return largest;
}

} // namespace

QmlViewBench::QmlViewBench(QmlSession *session, BZXFile *store, const BenchProfile &profile, BenchReport *report)
    : m_session(session)
    , m_store(store)
    , m_profile(profile)
    , m_report(report)
{
}

bool QmlViewBench::run()
{
    return measureSourceSwitching() && measureHierarchy();
}

bool QmlViewBench::measureSourceSwitching()
{
    QQuickItem *panel = m_session->firstItemOfType(QStringLiteral("SourcePanel"));
    if (!panel) {
        QTextStream(stderr) << m_profile.name << ": this build has no source panel, so source switching is not measured\n";
        return true;
    }
    const QVariantList sources = m_store->sourceIds();
    if (sources.size() < 2)
        return false;
    QObject *manager = m_session->manager();
    QRandomGenerator random(switchSeed);
    QList<double> samples;
    int current = manager->property("currentSourceId").toInt();
    const int switches = qMax(5, m_profile.latencySpans / 2);
    while (samples.size() < switches) {
        const int sourceId = sources.at(int(random.bounded(quint32(sources.size())))).toInt();
        if (sourceId == current)
            continue;
        QElapsedTimer timer;
        timer.start();
        manager->setProperty("currentSourceId", sourceId);
        if (!QmlSession::waitUntil([&] { return answersLoaded(panel, sourceId); }, viewLimitMs)) {
            QTextStream(stderr) << "the answers of source " << sourceId << " did not load\n";
            return false;
        }
        samples.append(BenchReport::milliseconds(timer));
        current = sourceId;
    }
    const QString name = m_profile.name + QStringLiteral("_source_switch_answers_loaded");
    m_report->percentiles(name, samples, QStringLiteral("ms"));
    const double median = BenchReport::percentile(samples, 0.5);
    const double p99 = BenchReport::percentile(samples, 0.99);
    if (median > switchMedianTargetMs || p99 > switchP99TargetMs)
        QTextStream(stderr) << name << " median " << median << " ms, 99th percentile " << p99
                            << " ms (targets under 300 ms and under 1 s)\n";
    return true;
}

bool QmlViewBench::measureHierarchy()
{
    const QPair<int, int> largest = largestHierarchy();
    if (largest.first <= 0) {
        QTextStream(stderr) << "no zelbi for the hierarchy view\n";
        return false;
    }
    QObject *manager = m_session->manager();
    const int topLevel = QmlCanvasBench::topLevelZelbis(m_store);
    QList<double> runs;
    for (int run = 0; run < qMax(1, m_profile.openRuns); ++run) {
        QElapsedTimer timer;
        timer.start();
        manager->setProperty("showHierarchyViewForZelbi", largest.first);
        const bool set = QmlSession::waitUntil([&] {
            QQuickItem *view = m_session->firstItemOfType(QStringLiteral("ZelbiHierarchyView"));
            return view && view->property("selectedZelbiIds").toList().size() == largest.second
                    && !view->property("partialAnswers").toList().isEmpty();
        }, viewLimitMs);
        const double ms = BenchReport::milliseconds(timer);
        // Back to the canvas, whose circles are made anew, before the next run.
        manager->setProperty("showHierarchyViewForZelbi", -1);
        if (!set) {
            QTextStream(stderr) << "the hierarchy view of zelbi " << largest.first << " did not set its "
                                << largest.second << " zelbis' partial answers\n";
            return false;
        }
        runs.append(ms);
        if (!QmlSession::waitUntil([&] { return QmlCanvasBench::allCirclesMade(*m_session, topLevel); }, viewLimitMs))
            return false;
    }
    const QString prefix = m_profile.name + QStringLiteral("_hierarchy_view_");
    m_report->measured(prefix + QStringLiteral("zelbis"), largest.second, QStringLiteral("zelbis"));
    m_report->measuredAgainst(prefix + QStringLiteral("partial_answers"), BenchReport::percentile(runs, 0.5),
                              QStringLiteral("ms"), hierarchyTargetMs, QStringLiteral("under 1 s"));
    return true;
}
