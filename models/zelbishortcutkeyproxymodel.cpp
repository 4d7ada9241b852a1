/*
 * Lists the fixed shortcut keys as rows and resolves each to its zelbi through the project's
 * shortcut-key access at the moment it is read. The constructor connects the shortcut model's row,
 * reset and data signals to refresh, so that views re-read every row.
 */
#include "zelbishortcutkeyproxymodel.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"

ZelbiShortcutKeyProxyModel::ZelbiShortcutKeyProxyModel(QObject *parent) : QAbstractListModel(parent)
{
    auto *shortcuts = qobject_cast<QAbstractItemModel *>(BZXFile::instance()->getZelbiShortcutKeyModel());
    // Without a shortcut model the keys are still listed, but they are never refreshed.
    if (!shortcuts)
        return;
    connect(shortcuts, &QAbstractItemModel::rowsInserted, this, &ZelbiShortcutKeyProxyModel::refresh);
    connect(shortcuts, &QAbstractItemModel::rowsRemoved, this, &ZelbiShortcutKeyProxyModel::refresh);
    connect(shortcuts, &QAbstractItemModel::modelReset, this, &ZelbiShortcutKeyProxyModel::refresh);
    connect(shortcuts, &QAbstractItemModel::dataChanged, this, &ZelbiShortcutKeyProxyModel::refresh);
}

const QStringList &ZelbiShortcutKeyProxyModel::keys()
{
    // The list is built once on first use, and its order fixes the row order.
    static const QStringList list = QStringLiteral("0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,"
                                                   "W,X,Y,Z")
                                            .split(QLatin1Char(','));
    return list;
}

int ZelbiShortcutKeyProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : keys().size();
}

QVariant ZelbiShortcutKeyProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= keys().size())
        return QVariant();
    const QString &key = keys().at(index.row());
    switch (role) {
    case ShortcutKeyRole:
        return key;
    case ZelbiIdRole:
        return findZelbiIdForShortcut(key);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ZelbiShortcutKeyProxyModel::roleNames() const
{
    return {{ShortcutKeyRole, "shortcutKey"}, {ZelbiIdRole, "zelbiId"}};
}

int ZelbiShortcutKeyProxyModel::findZelbiIdForShortcut(const QString &shortcut) const
{
    const ZelbiShortcutKeyModelAccess *shortcuts = BZXFile::instance()->zelbiShortcutKeyModelAccess();
    if (!shortcuts)
        return -1;
    const ZelbiShortcutKey record = shortcuts->byKey(shortcut);
    return record.isValid() ? record.zelbiId() : -1;
}

void ZelbiShortcutKeyProxyModel::refresh()
{
    // An empty role list marks every role of all 36 rows as changed, since any shortcut change can
    // move a key to another zelbi.
    emit dataChanged(index(0), index(keys().size() - 1), {});
}
