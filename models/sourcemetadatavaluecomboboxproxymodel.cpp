#include "sourcemetadatavaluecomboboxproxymodel.h"

#include "sourcemetadatavalue.h"

SourceMetadataValueComboBoxProxyModel::SourceMetadataValueComboBoxProxyModel(QObject *parent)
    : ComboBoxProxyModel(tr("-- New Value --", "ComboBox - metdadata value"), parent)
{
}

QVariant SourceMetadataValueComboBoxProxyModel::data(const QModelIndex &index, int role) const
{
    // The first entry must not pass for a stored value: it has no valid id.
    if (index.isValid() && index.row() == 0 && role == static_cast<int>(SourceMetadataValueField::ValueId))
        return -1;
    return ComboBoxProxyModel::data(index, role);
}
