#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The 36 keys that may carry a zelbi shortcut (digits, then letters), each with the zelbi
// it is assigned to. The assignments are not copied: each row asks the project's
// shortcut-key model when it is read, and any change there refreshes every row.
class ZelbiShortcutKeyProxyModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ShortcutKeyRole = Qt::UserRole + 1,
        ZelbiIdRole,
    };

    explicit ZelbiShortcutKeyProxyModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The zelbi the key text is assigned to; -1 when none is (or the text is no key).
    Q_INVOKABLE int findZelbiIdForShortcut(const QString &shortcut) const;

    static const QStringList &keys();

private:
    void refresh();
};
