/*
 * Sorts the project's zelbi model by title, ascending, in an owned proxy and makes that proxy this
 * model's source. Lookups then scan the rows through the zelbi id role.
 */
#include "zelbicomboboxmodel.h"

#include "bzxfile.h"
#include "zelbi.h"

#include <QSortFilterProxyModel>

namespace {
const int zelbiIdRole = static_cast<int>(ZelbiField::ZelbiId);
}

ZelbiComboBoxModel::ZelbiComboBoxModel(QObject *parent)
    : ComboBoxProxyModel(QString(), parent), m_sorted(new QSortFilterProxyModel(this))
{
    m_sorted->setSourceModel(qobject_cast<QAbstractItemModel *>(BZXFile::instance()->getZelbiModel()));
    m_sorted->setSortRole(static_cast<int>(ZelbiField::Title));
    m_sorted->sort(0, Qt::AscendingOrder);
    setSourceModel(m_sorted);
}

int ZelbiComboBoxModel::findIndex(int zelbiId) const
{
    const int rows = rowCount();
    // Starts at row 1 so the first entry never matches. An id with no listed row falls through to
    // 0.
    for (int row = 1; row < rows; ++row) {
        const QVariant id = data(index(row, 0), zelbiIdRole);
        if (id.isValid() && id.toInt() == zelbiId)
            return row;
    }
    return 0;
}

int ZelbiComboBoxModel::getZelbiId(int index) const
{
    if (index < 1 || index >= rowCount())
        return -1;
    const QVariant id = data(this->index(index, 0), zelbiIdRole);
    return id.isValid() ? id.toInt() : -1;
}
