#include "qmlcanvasbench.h"

#include "bzxfile.h"
#include "highlight.h"
#include "imodellistbase.h"
#include "qmlsession.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr quint32 dropSeed = 23;
constexpr int loadLimitMs = 120 * 1000;
constexpr int countLimitMs = 60 * 1000;
constexpr double delegatesTargetMs = 2000.0;
constexpr double dropTargetMs = 150.0;

QObject *delegateAt(QObject *repeater, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

// A span of the source that no highlight of the zelbi touches, so coding it adds a
// highlight instead of growing one; an empty map when the tries found none.
QVariantMap freeSpan(QRandomGenerator &random, int sourceId, int zelbiId, int answerLength)
{
    const QList<Highlight> taken = Highlight::findBySourceQuestionAndZelbis(sourceId, 1, zelbiId);
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int length = 10 + int(random.bounded(300u));
        const int start = int(random.bounded(quint32(answerLength - length)));
        const bool touches = std::any_of(taken.cbegin(), taken.cend(), [&](const Highlight &highlight) {
            return highlight.start() <= start + length + 1 && start - 1 <= highlight.end();
        });
        if (!touches) {
            return {{QStringLiteral("start"), start},
                    {QStringLiteral("length"), length},
                    {QStringLiteral("sourceId"), sourceId},
                    {QStringLiteral("questionId"), 1}};
        }
    }
    return {};
}

} // namespace

QmlCanvasBench::QmlCanvasBench(QmlSession *session, BZXFile *store, const BenchProfile &profile, BenchReport *report)
    : m_session(session)
    , m_store(store)
    , m_profile(profile)
    , m_report(report)
{
}

QQuickItem *QmlCanvasBench::canvas(const QmlSession &session)
{
    return qobject_cast<QQuickItem *>(
            QmlSession::objectProperty(session.firstItemOfType(QStringLiteral("CanvasColumn")), "canvas"));
}

bool QmlCanvasBench::allCirclesMade(const QmlSession &session, int count)
{
    QObject *circles = QmlSession::objectProperty(canvas(session), "circles");
    if (!circles || circles->property("count").toInt() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        QObject *loader = delegateAt(circles, i);
        if (!QmlSession::objectProperty(loader, "item"))
            return false;
    }
    return true;
}

int QmlCanvasBench::topLevelZelbis(BZXFile *store)
{
    return store->zelbiIds(-1).size();
}

bool QmlCanvasBench::run(const QString &project)
{
    return measureDelegates(project) && measureDropCoding();
}

double QmlCanvasBench::openUntilCirclesMade(const QString &project)
{
    auto *zelbiModel = qobject_cast<IModelListBase *>(m_store->getZelbiModel());
    if (!zelbiModel)
        return -1.0;
    // The model announces its first rows once per opened project, often while the open
    // still lets the event loop run.
    QElapsedTimer sinceFirstData;
    const QMetaObject::Connection firstData = QObject::connect(
            zelbiModel, &IModelListBase::initialDataSet, [&sinceFirstData] {
                if (!sinceFirstData.isValid())
                    sinceFirstData.start();
            });
    const bool opened = m_session->openProject(project);
    const int topLevel = opened ? topLevelZelbis(m_store) : 0;
    const bool made = opened && QmlSession::waitUntil([&] {
        return sinceFirstData.isValid() && allCirclesMade(*m_session, topLevel);
    }, loadLimitMs);
    QObject::disconnect(firstData);
    if (!made) {
        if (opened)
            QTextStream(stderr) << "the canvas did not show its " << topLevel << " top-level circles\n";
        return -1.0;
    }
    return BenchReport::milliseconds(sinceFirstData);
}

bool QmlCanvasBench::measureDelegates(const QString &project)
{
    // Each run opens the project anew; the last one stays open.
    QList<double> runs;
    for (int run = 0; run < qMax(1, m_profile.openRuns); ++run) {
        if (run > 0) {
            m_store->close();
            m_store->waitForProjectTasks();
        }
        const double ms = openUntilCirclesMade(project);
        if (ms < 0)
            return false;
        runs.append(ms);
    }
    const QString prefix = m_profile.name + QStringLiteral("_canvas_");
    m_report->measured(prefix + QStringLiteral("top_level_circles"), topLevelZelbis(m_store),
                       QStringLiteral("circles"));
    m_report->measuredAgainst(prefix + QStringLiteral("circles_made"), BenchReport::percentile(runs, 0.5),
                              QStringLiteral("ms"), delegatesTargetMs, QStringLiteral("under 2 s"));
    return true;
}

bool QmlCanvasBench::measureDropCoding()
{
    QQuickItem *shown = canvas(*m_session);
    QObject *edits = QmlSession::objectProperty(QmlSession::objectProperty(shown, "dropTracker"), "edits");
    const QVariantList sources = m_store->sourceIds();
    const QVariantList topLevel = m_store->zelbiIds(-1);
    if (!edits || sources.isEmpty() || topLevel.isEmpty()) {
        QTextStream(stderr) << "no canvas, source or zelbi to code a drop with\n";
        return false;
    }
    m_session->manager()->setProperty("showNumberOfCodingsInZelbis", true);

    QRandomGenerator random(dropSeed);
    QList<double> samples;
    for (int i = 0; i < m_profile.latencySpans; ++i) {
        const int zelbiId = topLevel.at(int(random.bounded(quint32(topLevel.size())))).toInt();
        const int sourceId = sources.at(int(random.bounded(quint32(sources.size())))).toInt();
        const QVariantMap span = freeSpan(random, sourceId, zelbiId, m_profile.charactersPerSource);
        const QPointer<QObject> circle = QmlSession::call(shown, "circleFor", {zelbiId}).value<QObject *>();
        if (span.isEmpty() || !circle)
            continue;
        // The counts load in the background after the rows: the drop starts from a shown count.
        if (!QmlSession::waitUntil([&] {
                return circle && circle->property("ownCount").toInt() == m_store->highlightsCountForZelbi(zelbiId);
            }, countLimitMs)) {
            QTextStream(stderr) << "the canvas never showed the count of zelbi " << zelbiId << '\n';
            return false;
        }
        const int own = circle->property("ownCount").toInt();
        const int total = circle->property("totalCount").toInt();
        const QString before = circle->property("codingText").toString();

        QElapsedTimer timer;
        timer.start();
        if (!QmlSession::call(edits, "codeSpan", {span, zelbiId}).toBool()) {
            QTextStream(stderr) << "the drop's coding of zelbi " << zelbiId << " was refused\n";
            return false;
        }
        const bool shownCount = QmlSession::waitUntil([&] {
            return circle && circle->property("ownCount").toInt() == own + 1 && circle->property("totalCount").toInt() == total + 1
                    && circle->property("codingText").toString() != before;
        }, countLimitMs);
        if (!shownCount) {
            QTextStream(stderr) << "the count of zelbi " << zelbiId << " did not follow a drop\n";
            return false;
        }
        samples.append(BenchReport::milliseconds(timer));
    }
    if (samples.isEmpty())
        return false;
    const QString name = m_profile.name + QStringLiteral("_canvas_drop_coding_counts");
    m_report->percentiles(name, samples, QStringLiteral("ms"));
    const double p99 = BenchReport::percentile(samples, 0.99);
    if (p99 > dropTargetMs)
        QTextStream(stderr) << name << "_p99 is " << p99 << " ms (target under 150 ms)\n";
    return true;
}
