/*
 * Ranks the project's zelbis by how far their highlights overlap those of one chosen zelbi, and
 * adds each count and its share of the largest count as two roles on top of the zelbi model's own.
 * Choosing a zelbi, or a highlight change in the source, starts computeOverlaps. It collects the
 * other zelbi ids, then counts them on the store's worker pool. The result comes back queued and
 * goes through applyResult. That stores the counts and emits newAsyncResultComputed, which
 * re-sorts the proxy, because dynamic sorting is off.
 */
#include "zelbioverlapmodel.h"

#include "bzxfile.h"
#include "projectconnections.h"
#include "zelbimodel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

const int ZelbiOverlapModel::OverlapsRole = Qt::UserRole + 100;
const int ZelbiOverlapModel::OverlapFactorRole = Qt::UserRole + 101;

ZelbiOverlapModel::ZelbiOverlapModel(QObject *parent)
    : BaseProxyModel(parent), m_source(qobject_cast<ZelbiModel *>(BZXFile::instance()->getZelbiModel()))
{
    setSourceModel(m_source);
    computeOverlaps();
    // Rows move only when new counts arrive, not on every change of the zelbis.
    setDynamicSortFilter(false);
    sort(0, Qt::DescendingOrder);
    if (m_source)
        connect(m_source, &ZelbiModel::highlightsChanged, this, &ZelbiOverlapModel::computeOverlaps);
    connect(this, &ZelbiOverlapModel::newAsyncResultComputed, this, [this] { sort(0, Qt::DescendingOrder); });
}

void ZelbiOverlapModel::setZelbiId(int id)
{
    if (id == m_zelbiId)
        return;
    m_zelbiId = id;
    emit zelbiIdChanged();
    // The counts for the previous zelbi stay in place until the new result is applied.
    computeOverlaps();
}

int ZelbiOverlapModel::getAngleForOverlap(int overlap) const
{
    if (m_overlaps.isEmpty())
        return 30;
    int sharing = 0;
    for (auto it = m_overlaps.cbegin(); it != m_overlaps.cend(); ++it) {
        if (it.value() == overlap && it.key() != m_zelbiId)
            ++sharing;
    }
    // Only zelbis other than the chosen one that have exactly this count share it. Three at count
    // 4 give 120 degrees, while a single one, none or an empty result give 30.
    return sharing > 1 ? 360 / sharing : 30;
}

QVariant ZelbiOverlapModel::data(const QModelIndex &index, int role) const
{
    if (role == OverlapsRole || role == OverlapFactorRole) {
        const QModelIndex sourceIndex = mapToSource(index);
        if (!sourceIndex.isValid())
            return QVariant();
        const int overlaps = m_overlaps.value(keyAtSourceRow(sourceIndex.row()), 0);
        if (role == OverlapsRole)
            return overlaps;
        // The factor is scaled by the largest count, so 3 of a maximum of 6 gives 0.5. When no
        // count is above zero, every row gets 0.
        return m_maxOverlap > 0 ? QVariant(double(overlaps) / m_maxOverlap) : QVariant(0);
    }
    return BaseProxyModel::data(index, role);
}

QHash<int, QByteArray> ZelbiOverlapModel::roleNames() const
{
    QHash<int, QByteArray> names = sourceModel() ? sourceModel()->roleNames() : QHash<int, QByteArray>();
    names.insert(OverlapsRole, QByteArrayLiteral("overlaps"));
    names.insert(OverlapFactorRole, QByteArrayLiteral("overlapFactor"));
    return names;
}

bool ZelbiOverlapModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Zelbis missing from the counts, the chosen one among them, compare as 0.
    return m_overlaps.value(keyAtSourceRow(left.row()), 0) < m_overlaps.value(keyAtSourceRow(right.row()), 0);
}

int ZelbiOverlapModel::keyAtSourceRow(int sourceRow) const
{
    return m_source ? m_source->at(sourceRow).zelbiId() : -1;
}

void ZelbiOverlapModel::computeOverlaps()
{
    // An id of 0 or below counts as no choice, and the current counts are left as they are.
    if (m_zelbiId <= 0 || !m_source)
        return;
    const int zelbiId = m_zelbiId;
    QList<int> others;
    // The ids are gathered here on the model's thread, so the worker receives only this list.
    for (const Zelbi &zelbi : m_source->records()) {
        if (zelbi.zelbiId() != zelbiId)
            others.append(zelbi.zelbiId());
    }
    BZXFile *store = BZXFile::instance();
    const quint64 generation = store->connections()->generation();
    // The task may outlive the proxy: it reads only its arguments and the project file,
    // and the guard is checked back on the GUI thread, where the proxy is deleted.
    const QPointer<ZelbiOverlapModel> guard(this);
    store->threadPool()->start([store, guard, generation, zelbiId, others] {
        QHash<int, int> overlaps;
        int maxOverlap = 0;
        for (int other : others) {
            // A closed or replaced project makes the rest of the counts worthless.
            if (store->connections()->generation() != generation)
                return;
            const int count = store->getOverlap(zelbiId, other);
            overlaps.insert(other, count);
            maxOverlap = qMax(maxOverlap, count);
        }
        // This is queued to the application object, so the lambda runs in its event loop once the
        // worker has finished every count.
        QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [store, guard, generation, zelbiId, overlaps, maxOverlap] {
                    // Counts for another project or another chosen zelbi would show
                    // wrong numbers until the newer result arrives.
                    if (!guard || store->connections()->generation() != generation || guard->zelbiId() != zelbiId)
                        return;
                    guard->applyResult(overlaps, maxOverlap);
                },
                Qt::QueuedConnection);
    });
}

void ZelbiOverlapModel::applyResult(const QHash<int, int> &overlaps, int maxOverlap)
{
    // An unchanged result emits nothing and so triggers no re-sort.
    if (overlaps == m_overlaps)
        return;
    m_overlaps = overlaps;
    m_maxOverlap = maxOverlap;
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0), {OverlapsRole, OverlapFactorRole});
    emit newAsyncResultComputed();
}
