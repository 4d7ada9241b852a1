#pragma once

#include "comboboxproxymodel.h"

// The values of a metadata key for a drop-down, under a first entry for a new value. QML
// sets a MetadataValueModel as its source.
class SourceMetadataValueComboBoxProxyModel : public ComboBoxProxyModel
{
    Q_OBJECT

public:
    explicit SourceMetadataValueComboBoxProxyModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
