/*
 * Shifts the source's rows down by one behind a first row the proxy answers for itself. The row
 * count is a snapshot, m_rowCount, set only by setSourceModel and resetFromSource. index() and
 * mapFromSource() check against that snapshot, so rows the source gained since then stay
 * unreachable until the next reset. Every watched source signal only restarts the trigger, whose
 * timeout runs resetFromSource. get() and getAllItems() read through rowVariantMap over this
 * proxy, so they include the first entry.
 */
#include "comboboxproxymodel.h"

#include "delayedsignaltrigger.h"
#include "rowvariantmap.h"

#include <QFont>

ComboBoxProxyModel::ComboBoxProxyModel(const QString &dummyEntryText, QObject *parent)
    : QAbstractProxyModel(parent),
      m_dummyEntryText(dummyEntryText),
      m_trigger(new DelayedSignalTrigger(ResetDelayMs, this))
{
    // The trigger is a child of this proxy, so it is deleted together with the proxy.
    connect(m_trigger, &QTimer::timeout, this, &ComboBoxProxyModel::resetFromSource);
}

void ComboBoxProxyModel::setDummyEntryText(const QString &text)
{
    if (m_dummyEntryText == text)
        return;
    m_dummyEntryText = text;
    emit dummyEntryTextChanged();
    // Only the first entry shows the text, so only row 0 is reported changed; index(0, 0) is valid
    // because m_rowCount is never below 1.
    const QModelIndex first = index(0, 0);
    emit dataChanged(first, first);
}

QVariantMap ComboBoxProxyModel::get(int index) const
{
    return rowVariantMap(this, index);
}

QVariantList ComboBoxProxyModel::getAllItems() const
{
    QVariantList items;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
        items.append(get(row));
    return items;
}

QModelIndex ComboBoxProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // Bounds come from the snapshot count, not the live source: with 3 source rows at the last
    // reset, rows 0 to 3 are valid whatever the source holds now.
    if (parent.isValid() || row < 0 || row >= rowCount() || column != 0)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ComboBoxProxyModel::parent(const QModelIndex &child) const
{
    Q_UNUSED(child)
    return QModelIndex();
}

int ComboBoxProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int ComboBoxProxyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

bool ComboBoxProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid();
}

QVariant ComboBoxProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Rows from 1 on belong to the source, one row higher there: proxy row 2 reads source row 1.
    if (index.row() >= 1) {
        const QModelIndex sourceIndex = mapToSource(index);
        return sourceIndex.isValid() ? sourceModel()->data(sourceIndex, role) : QVariant();
    }
    // Row 0 answers itself: an italic font, no value for the roles listed below, and the entry
    // text for any other role, whatever its number.
    switch (role) {
    case Qt::FontRole: {
        QFont font;
        font.setItalic(true);
        return font;
    }
    case Qt::DecorationRole:
    // Roles whose values views read as sizes, alignments, brushes or check states: a text
    // there would be misread.
    case Qt::SizeHintRole:
    case Qt::TextAlignmentRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::CheckStateRole:
    case Qt::InitialSortOrderRole:
        return QVariant();
    default:
        return m_dummyEntryText;
    }
}

Qt::ItemFlags ComboBoxProxyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The first entry can be chosen but takes none of the source's other flags, since the source
    // has no row for it.
    if (index.row() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const QModelIndex sourceIndex = mapToSource(index);
    return sourceIndex.isValid() ? sourceModel()->flags(sourceIndex) : Qt::NoItemFlags;
}

void ComboBoxProxyModel::setSourceModel(QAbstractItemModel *model)
{
    // Connections to the previous source are dropped first, so its later changes no longer restart
    // the trigger.
    for (const QMetaObject::Connection &connection : qAsConst(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    // A reset still pending for the previous source is cancelled, because the reset here already
    // counts the new source.
    m_trigger->stop();
    beginResetModel();
    QAbstractProxyModel::setSourceModel(model);
    // One more than the source for the first entry; with no source the count is 1.
    m_rowCount = sourceRows() + 1;
    endResetModel();
    if (!model)
        return;
    // Any change, a mere data change included, restarts the trigger, so a burst of edits ends in a
    // single reset after the quiet period.
    m_sourceConnections << connect(model, &QAbstractItemModel::rowsInserted, m_trigger, &DelayedSignalTrigger::restart)
                        << connect(model, &QAbstractItemModel::rowsRemoved, m_trigger, &DelayedSignalTrigger::restart)
                        << connect(model, &QAbstractItemModel::rowsMoved, m_trigger, &DelayedSignalTrigger::restart)
                        << connect(model, &QAbstractItemModel::modelReset, m_trigger, &DelayedSignalTrigger::restart)
                        << connect(model, &QAbstractItemModel::dataChanged, m_trigger, &DelayedSignalTrigger::restart)
                        // The base falls back to an empty model, which the reset then shows.
                        << connect(model, &QObject::destroyed, m_trigger, &DelayedSignalTrigger::restart);
}

QModelIndex ComboBoxProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // Row 0, and any row while there is no source, maps to no source row.
    if (!proxyIndex.isValid() || proxyIndex.row() <= 0 || !sourceModel())
        return QModelIndex();
    return sourceModel()->index(proxyIndex.row() - 1, proxyIndex.column());
}

QModelIndex ComboBoxProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // Only top-level source rows are mapped, one row lower; index() then rejects rows beyond the
    // last snapshot, so a row the source gained since then reads as invalid.
    if (!sourceIndex.isValid() || sourceIndex.parent().isValid())
        return QModelIndex();
    return index(sourceIndex.row() + 1, sourceIndex.column());
}

void ComboBoxProxyModel::resetFromSource()
{
    beginResetModel();
    m_rowCount = sourceRows() + 1;
    endResetModel();
}

int ComboBoxProxyModel::sourceRows() const
{
    // A missing source counts as empty, which leaves only the first entry.
    return sourceModel() ? sourceModel()->rowCount() : 0;
}
