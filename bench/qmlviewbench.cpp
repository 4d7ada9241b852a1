#include "qmlviewbench.h"

#include "bzxfile.h"
#include "qmlcanvasbench.h"
#include "qmlsession.h"
#include "zelbi.h"

#include <QElapsedTimer>
#include <QHash>
#include <QQuickItem>
#include <QTextStream>

namespace {

constexpr int viewLimitMs = 60 * 1000;
constexpr double hierarchyTargetMs = 1000.0;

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
    return measureHierarchy();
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
