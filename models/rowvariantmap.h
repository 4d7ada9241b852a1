#pragma once

#include <QVariantMap>

class QAbstractItemModel;

// One row of a list model as QML's get(index) hands it out: every role name of the model
// mapped to that row's data. Empty when the row is out of range.
QVariantMap rowVariantMap(const QAbstractItemModel *model, int row);
