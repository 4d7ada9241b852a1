#include "zelbimodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "recordconnection.h"
#include "recordstatements.h"

#include <QDebug>
#include <QSqlQuery>
#include <QThreadPool>

const int ZelbiModel::HighlightsCountRole = Zelbi::lastField() + 1;
const int ZelbiModel::ScaleRole = Zelbi::lastField() + 2;
const int ZelbiModel::HasChildrenRole = Zelbi::lastField() + 3;

ZelbiModel::ZelbiModel(QObject *parent)
    : IModelList(parent),
      m_pool(new QThreadPool(this)),
      m_counts(new KeyVariantValueModelList<int>(this, QString(), QString()))
{
    m_pool->setMaxThreadCount(1);
    m_counts->setSql(QStringLiteral("SELECT zelbiId AS _key, COUNT(*) AS _value FROM tbl_highlight GROUP BY _key;"));

    BatchOperationManager *batches = BZXFile::instance()->operationManager();
    connect(batches, &BatchOperationManager::editAnswerFinished, this, &ZelbiModel::onEditAnswerEnd);
    connect(batches, &BatchOperationManager::highlightsBatchUpdateFinished, this, &ZelbiModel::onHighlightsChanged);
    connect(batches, &BatchOperationManager::batchUpdateZelbisFinished, this, &ZelbiModel::onZelbisBatchFinished);
    // The counts are held back during an import, like the sources and metadata, and
    // refreshed once at its end.
    connect(batches, &BatchOperationManager::sourcesBatchUpdateFinished, this, &ZelbiModel::refreshHighlightsCount);
    BZXFile *store = BZXFile::instance();
    connect(store, &BZXFile::highlightSaved, this, &ZelbiModel::onHighlightSavedOrDeleted);
    connect(store, &BZXFile::highlightDeleted, this, &ZelbiModel::onHighlightSavedOrDeleted);
}

ZelbiModel::~ZelbiModel()
{
    // A running count refresh reports back into this model and its count list.
    m_pool->waitForDone();
    delete m_counts;
}

QVariant ZelbiModel::data(const QModelIndex &index, int role) const
{
    if (role == HighlightsCountRole || role == ScaleRole || role == HasChildrenRole) {
        if (!index.isValid() || index.row() >= rowCount())
            return QVariant();
        const Zelbi zelbi = recordAt(index);
        if (role == HasChildrenRole)
            return hasChildren(zelbi);
        const int count = m_counts->value(zelbi.zelbiId(), QVariant()).toInt();
        if (role == HighlightsCountRole)
            return count;
        const int max = maxCount();
        return max > 1 ? double(count) / max * 0.8 + 0.7 : 0.7;
    }
    return recordData(index, role);
}

QHash<int, QByteArray> ZelbiModel::roleNames() const
{
    static const QHash<int, QByteArray> names = recordRoleNamesWith<Zelbi>({
            {HighlightsCountRole, QByteArrayLiteral("highlightsCount")},
            {ScaleRole, QByteArrayLiteral("scale")},
            {HasChildrenRole, QByteArrayLiteral("hasChildren")},
    });
    return names;
}

void ZelbiModel::setList(const QList<Zelbi> &records)
{
    {
        // The views read every row of the new list: no count of theirs is known any more.
        QMutexLocker locker(&m_mutex);
        m_shownCounts.clear();
    }
    IModelList::setList(records);
    // An emptied list is a closed project: its counts must not answer for the next one.
    if (records.isEmpty())
        m_counts->clear();
    refreshHighlightsCount();
}

void ZelbiModel::onModelsChanged()
{
    refreshHighlightsCount();
}

void ZelbiModel::onModelUpdated(int row, const Zelbi &record, const QVector<int> &roles)
{
    Q_UNUSED(row)
    if (roles.contains(int(ZelbiField::Color)))
        emit zelbiColorChanged(record);
    if (roles.contains(int(ZelbiField::ParentZelbiId)))
        emitDataChangedForAllRows({HasChildrenRole});
}

// Called with m_mutex held.
bool ZelbiModel::mayRefreshCounts() const
{
    const BatchOperationManager *batches = BZXFile::instance()->operationManager();
    return !m_list.isEmpty() && batches->isIdle() && !batches->sourcesBatchActive();
}

void ZelbiModel::refreshHighlightsCount()
{
    QMutexLocker locker(&m_mutex);
    if (!mayRefreshCounts())
        return;
    if (!m_countRefreshQueued.testAndSetOrdered(0, 1))
        return;
    m_pool->start([this] {
        m_countRefreshQueued.storeRelease(0);
        m_counts->refresh();
    });
}

// A coded or removed span changes the count of its own zelbi only. Counting that zelbi's
// rows takes the file's read lock for a moment, where counting every zelbi after each
// coding step held it long enough to keep the next step's commit waiting.
void ZelbiModel::onHighlightSavedOrDeleted(const Highlight &highlight)
{
    const int zelbiId = highlight.zelbiId();
    if (zelbiId <= 0) {
        refreshHighlightsCount();
        return;
    }
    QMutexLocker locker(&m_mutex);
    // Many codings of one zelbi may change in one step (undoing a source's removal): one
    // count read after them stands for all.
    if (!mayRefreshCounts() || m_zelbisAwaitingCount.contains(zelbiId))
        return;
    m_zelbisAwaitingCount.insert(zelbiId);
    m_pool->start([this, zelbiId] {
        {
            QMutexLocker taskLocker(&m_mutex);
            m_zelbisAwaitingCount.remove(zelbiId);
        }
        // A whole refresh waiting behind this task reads the change as well.
        if (m_countRefreshQueued.loadAcquire() == 0)
            refreshCountOf(zelbiId);
    });
}

// Runs on the count pool.
void ZelbiModel::refreshCountOf(int zelbiId)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_list.isEmpty())
            return;
    }
    const QSqlDatabase db = RecordConnection::resolve(QSqlDatabase());
    if (!db.isOpen())
        return;
    QSqlQuery query = RecordStatements::prepared(
            db, QStringLiteral("SELECT COUNT(*) FROM tbl_highlight WHERE zelbiId=?"));
    query.bindValue(0, zelbiId);
    if (!query.exec() || !query.next()) {
        query.finish();
        // Whatever keeps the count from being read, the whole refresh meets it too and
        // reports it the same way.
        m_counts->refresh();
        return;
    }
    const QVariant count = query.value(0);
    query.finish();
    // A zelbi without highlights has no row in the whole refresh either.
    m_counts->setValue(zelbiId, count.toInt() > 0 ? count : QVariant());
    // Told to the views as a whole refresh is: this row alone, unless the largest count moved.
    dataReady(m_counts);
}

void ZelbiModel::onHighlightsChanged()
{
    refreshHighlightsCount();
}

void ZelbiModel::onEditAnswerEnd(int sourceId, int questionId)
{
    Q_UNUSED(sourceId)
    Q_UNUSED(questionId)
    refreshHighlightsCount();
}

void ZelbiModel::onZelbisBatchFinished()
{
    refreshHighlightsCount();
    emitDataChangedForAllRows({HasChildrenRole});
}

// Runs on the count pool. The notifications are handed to the model's thread, where the
// views read the rows; by then the rows may have changed, so the range is taken there.
void ZelbiModel::dataReady(KeyVariantValueModelList<int> *list)
{
    // Beyond this many changed rows one notification of every row costs the views less.
    constexpr int rowByRowLimit = 16;
    QList<int> changedIds;
    bool everyRow = false;
    {
        QMutexLocker locker(&m_mutex);
        if (m_list.isEmpty())
            return;
        int max = 0;
        QHash<int, int> counts;
        counts.reserve(m_list.size());
        for (const Zelbi &zelbi : qAsConst(m_list)) {
            const int count = list->value(zelbi.zelbiId(), QVariant()).toInt();
            max = qMax(max, count);
            counts.insert(zelbi.zelbiId(), count);
            if (m_shownCounts.value(zelbi.zelbiId(), -1) != count)
                changedIds.append(zelbi.zelbiId());
        }
        // Every circle's scale is its count against the largest one.
        everyRow = max != m_maxCount || changedIds.size() > rowByRowLimit;
        m_maxCount = max;
        m_shownCounts = counts;
    }
    QMetaObject::invokeMethod(
            this,
            [this, changedIds, everyRow] {
                emit highlightsChanged();
                if (everyRow) {
                    emitDataChangedForAllRows({HighlightsCountRole, ScaleRole});
                    return;
                }
                for (const int zelbiId : changedIds) {
                    const int row = indexOfKey(zelbiId);
                    if (row >= 0)
                        emit dataChanged(index(row, 0), index(row, 0), {HighlightsCountRole, ScaleRole});
                }
            },
            Qt::QueuedConnection);
}

void ZelbiModel::setFilterApplied(bool applied)
{
    runOnModelThread([this, applied] {
        {
            QMutexLocker locker(&m_mutex);
            qDebug() << "qpplyingfilter";
            qDebug() << int(m_filterApplied) << int(applied);
            if (m_filterApplied == applied)
                return;
            for (Zelbi &zelbi : m_list)
                zelbi.setFilterVisible(!applied);
            m_filterApplied = applied;
        }
        emitDataChangedForAllRows({});
    });
}

void ZelbiModel::filterByTitle(const QString &text)
{
    runOnModelThread([this, &text] {
        {
            QMutexLocker locker(&m_mutex);
            for (Zelbi &zelbi : m_list)
                zelbi.setTitleFilterVisible(text.isEmpty() || zelbi.title().startsWith(text, Qt::CaseInsensitive));
        }
        emitDataChangedForAllRows({});
    });
}

void ZelbiModel::setZelbiFilterFlag(int zelbiId, bool visible)
{
    runOnModelThread([this, zelbiId, visible] {
        {
            QMutexLocker locker(&m_mutex);
            const int row = indexOfKey(zelbiId);
            if (row < 0)
                return;
            m_list[row].setFilterVisible(visible);
        }
        emitDataChangedForAllRows({});
    });
}

bool ZelbiModel::canReparent(int zelbiId, int newParentId) const
{
    if (zelbiId == newParentId)
        return false;
    const QList<Zelbi> list = records();
    const Zelbi zelbi = itemById(zelbiId);
    const Zelbi newParent = itemById(newParentId);
    if (zelbi.zelbiId() < 1 || newParent.zelbiId() < 1)
        return false;
    if (hasGrandchildren(zelbi))
        return false;
    if (hasChildrenIn(list, zelbi))
        return !hasValidParent(newParent);
    return true;
}

bool ZelbiModel::hasChildrenIn(const QList<Zelbi> &list, const Zelbi &zelbi)
{
    for (const Zelbi &other : list) {
        if (other.zelbiId() != zelbi.zelbiId() && other.parentZelbiId() == zelbi.zelbiId())
            return true;
    }
    return false;
}

bool ZelbiModel::hasChildren(const Zelbi &zelbi) const
{
    return hasChildrenIn(records(), zelbi);
}

bool ZelbiModel::hasGrandchildren(const Zelbi &zelbi) const
{
    const QList<Zelbi> list = records();
    for (const Zelbi &child : list) {
        if (child.zelbiId() != zelbi.zelbiId() && child.parentZelbiId() == zelbi.zelbiId()
            && hasChildrenIn(list, child))
            return true;
    }
    return false;
}

bool ZelbiModel::hasValidParent(const Zelbi &zelbi) const
{
    const int parentId = zelbi.parentZelbiId();
    return parentId > 0 && indexOfKey(parentId) >= 0;
}

QList<Zelbi> ZelbiModel::childrenOf(int parentId) const
{
    QList<Zelbi> children;
    for (const Zelbi &zelbi : records()) {
        if (zelbi.parentZelbiId() == parentId)
            children.append(zelbi);
    }
    return children;
}

QList<Zelbi> ZelbiModel::childrenOf(const Zelbi &parent) const
{
    return childrenOf(parent.zelbiId());
}

QVariant ZelbiModel::highlightsCount(int zelbiId, const QVariant &defaultValue) const
{
    return m_counts->value(zelbiId, defaultValue);
}

int ZelbiModel::maxCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_maxCount;
}

bool ZelbiModel::isFilterApplied() const
{
    QMutexLocker locker(&m_mutex);
    return m_filterApplied;
}
