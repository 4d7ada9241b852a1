#pragma once

#include "comboboxproxymodel.h"

class QSortFilterProxyModel;

// All zelbis of the project by title, under a first entry that the shortcut-key dialog
// names, for choosing the zelbi of a shortcut key.
class ZelbiComboBoxModel : public ComboBoxProxyModel
{
    Q_OBJECT

public:
    explicit ZelbiComboBoxModel(QObject *parent = nullptr);

    // The row of the zelbi; 0, the first entry, when it is not listed.
    Q_INVOKABLE int findIndex(int zelbiId) const;
    // The zelbi of the row; -1 for the first entry or a row that does not exist.
    Q_INVOKABLE int getZelbiId(int index) const;

private:
    QSortFilterProxyModel *m_sorted;
};
