#pragma once

#include <QObject>
#include <QStringList>

class QQuickItem;

// The context property "desktopDrag" of the QML tests: drags files onto an item as the
// desktop does, with real drag and drop events sent to the item's window, which a test
// cannot make from QML.
class DesktopDrag : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Drags the files (local paths) over the centre of item; whether the item's window
    // accepted the drag. The drag stays over the item until drop() or leave().
    Q_INVOKABLE bool enter(QQuickItem *item, const QStringList &paths);
    // Drops the files being dragged; whether the drop was accepted.
    Q_INVOKABLE bool drop();
    Q_INVOKABLE void leave();

private:
    QQuickItem *m_item = nullptr;
    QStringList m_paths;
};
