/*
 * Sorts and filters the shared source model for the sources panel. A table pairs each sort mode
 * with the role it sorts by and a label marked for translation. The modes come in ascending and
 * descending pairs, so the mode's parity picks the order. The row count, the global coded share
 * and the loaded state are forwarded as properties, and their signals are relayed from the source
 * model and the store.
 */
#include "sourceproxymodel.h"

#include "bzxfile.h"
#include "intkeystringvaluepair.h"
#include "source.h"
#include "sourcemodel.h"

namespace {

// The label is untranslated text; tr is applied when getSortModes builds the list.
struct SortMode
{
    int role;
    const char *label;
};

// An entry's index is its mode number: even entries sort ascending and odd ones descending, and
// setSortMode depends on this pairing.
const SortMode sortModes[] = {
        {static_cast<int>(SourceField::SourceId), QT_TRANSLATE_NOOP("SourceProxyModel", "Default - Ascending")},
        {static_cast<int>(SourceField::SourceId), QT_TRANSLATE_NOOP("SourceProxyModel", "Default - Descending")},
        {static_cast<int>(SourceField::Title), QT_TRANSLATE_NOOP("SourceProxyModel", "Title - Ascending")},
        {static_cast<int>(SourceField::Title), QT_TRANSLATE_NOOP("SourceProxyModel", "Title - Descending")},
        {static_cast<int>(SourceField::Author), QT_TRANSLATE_NOOP("SourceProxyModel", "Author - Ascending")},
        {static_cast<int>(SourceField::Author), QT_TRANSLATE_NOOP("SourceProxyModel", "Author - Descending")},
        {SourceModel::SourcePercentageCodedRole,
         QT_TRANSLATE_NOOP("SourceProxyModel", "Percentage Coded - Ascending")},
        {SourceModel::SourcePercentageCodedRole,
         QT_TRANSLATE_NOOP("SourceProxyModel", "Percentage Coded - Descending")},
};

const int sortModeCount = static_cast<int>(sizeof(sortModes) / sizeof(sortModes[0]));

} // namespace

SourceProxyModel::SourceProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent), m_sources(qobject_cast<SourceModel *>(BZXFile::instance()->getSourceModel()))
{
    setSourceModel(m_sources);
    setFilterRole(static_cast<int>(SourceField::Title));
    // The proxy emits these signals for source changes and for filter changes alike, so count
    // follows both.
    connect(this, &QAbstractItemModel::rowsInserted, this, &SourceProxyModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SourceProxyModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SourceProxyModel::countChanged);
    if (m_sources) {
        connect(m_sources, &SourceModel::globalPercentageCodedChanged, this,
                &SourceProxyModel::globalPercentageCodedChanged);
        connect(m_sources, &IModelListBase::openProjectRowsLoaded, this, &SourceProxyModel::loadedChanged);
    }
    // An open or a close leaves the rows that were loaded for another project.
    connect(BZXFile::instance(), &BZXFile::isOpenedChanged, this, &SourceProxyModel::loadedChanged);
}

void SourceProxyModel::setSortMode(int mode)
{
    // The starting mode is 0, so setting mode 0 first returns here and leaves the source model's
    // order unsorted.
    if (m_sortMode == mode)
        return;
    m_sortMode = mode;
    setSortRole(sortRoleOfMode(mode));
    // Mode 5 gives the Author role, and 5 % 2 is 1, so the sort is descending.
    sort(0, (mode % 2 != 0) ? Qt::DescendingOrder : Qt::AscendingOrder);
    emit sortModeChanged();
}

int SourceProxyModel::globalPercentageCoded() const
{
    return m_sources ? m_sources->globalPercentageCoded() : 0;
}

bool SourceProxyModel::isLoaded() const
{
    return m_sources && m_sources->holdsOpenProjectRows();
}

QVariantList SourceProxyModel::getSortModes() const
{
    QVariantList modes;
    for (int key = 0; key < sortModeCount; ++key)
        modes.append(QVariant::fromValue(IntKeyStringValuePair(key, tr(sortModes[key].label))));
    return modes;
}

QVariant SourceProxyModel::get(int index, const QByteArray &roleName) const
{
    // The proxy's role names are the source model's; an unknown name maps to -1.
    const int role = roleNames().key(roleName, -1);
    if (role < 0 || index < 0 || index >= rowCount())
        return QVariant();
    return data(this->index(index, 0), role);
}

int SourceProxyModel::sortRoleOfMode(int mode)
{
    // Out of range falls back to the source id role. setSortMode still stores the raw mode and
    // uses its parity for the order.
    if (mode < 0 || mode >= sortModeCount)
        return static_cast<int>(SourceField::SourceId);
    return sortModes[mode].role;
}
