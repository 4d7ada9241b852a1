#include "qmlviewbench.h"

#include "bzxfile.h"
#include "qmlcanvasbench.h"
#include "qmlsession.h"
#include "velkarotextedit.h"
#include "zelbi.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>

namespace {

constexpr int viewLimitMs = 60 * 1000;
constexpr double hierarchyTargetMs = 1000.0;
constexpr double switchMedianTargetMs = 300.0;
constexpr double switchP99TargetMs = 1000.0;
constexpr quint32 switchSeed = 31;

// Follows one switch of the source panel: each answer item of the new source counts once
// its text view has announced the answer loaded after the switch. Items are reused or
// made anew as the panel likes, so each is watched from when it first shows the source.
class SwitchWatch
{
public:
    explicit SwitchWatch(int sourceId)
        : m_sourceId(sourceId)
    {
    }
    ~SwitchWatch()
    {
        for (const QMetaObject::Connection &connection : qAsConst(m_connections))
            QObject::disconnect(connection);
    }

    bool allLoaded(QQuickItem *panel)
    {
        if (!panel || panel->property("currentSourceId").toInt() != m_sourceId)
            return false;
        const int items = panel->property("itemCount").toInt();
        bool all = items > 0;
        for (int i = 0; i < items; ++i) {
            QObject *item = QmlSession::call(panel, "answerItem", {i}).value<QObject *>();
            if (!item || item->property("sourceId").toInt() != m_sourceId) {
                all = false;
                continue;
            }
            if (!QmlSession::objectProperty(item, "textView")) {
                // A long answer shows in pieces, each a view of its own; the item says when
                // those near the view are in.
                all = all && item->property("loaded").toBool();
                continue;
            }
            watch(item);
            all = all && m_loaded.contains(item);
        }
        return all;
    }

private:
    void watch(QObject *item)
    {
        if (m_watched.contains(item))
            return;
        m_watched.insert(item);
        auto *view = qobject_cast<VelkaroTextEdit *>(QmlSession::objectProperty(item, "textView"));
        if (view)
            m_connections.append(QObject::connect(view, &VelkaroTextEdit::answerLoaded,
                                                 [this, item] { m_loaded.insert(item); }));
    }

    int m_sourceId;
    QSet<QObject *> m_watched;
    QSet<QObject *> m_loaded;
    QList<QMetaObject::Connection> m_connections;
};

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
    QPointer<QQuickItem> panel = m_session->firstItemOfType(QStringLiteral("SourcePanel"));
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
        SwitchWatch watch(sourceId);
        manager->setProperty("currentSourceId", sourceId);
        const bool loaded = QmlSession::waitUntil([&] {
            // The column may make its panel anew; the tree is searched only then.
            if (!panel)
                panel = m_session->firstItemOfType(QStringLiteral("SourcePanel"));
            return watch.allLoaded(panel);
        }, viewLimitMs);
        if (!loaded) {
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
        QPointer<QQuickItem> view;
        const bool set = QmlSession::waitUntil([&] {
            if (!view)
                view = m_session->firstItemOfType(QStringLiteral("ZelbiHierarchyView"));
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
