#include "desktopdrag.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <memory>

namespace {

std::unique_ptr<QMimeData> filesMimeData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

QPoint centreInWindow(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

bool DesktopDrag::enter(QQuickItem *item, const QStringList &paths)
{
    if (!item || !item->window())
        return false;
    m_item = item;
    m_paths = paths;
    const auto data = filesMimeData(paths);
    const QPoint point = centreInWindow(item);
    QDragEnterEvent enterEvent(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item->window(), &enterEvent);
    QDragMoveEvent moveEvent(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item->window(), &moveEvent);
    return moveEvent.isAccepted();
}

bool DesktopDrag::drop()
{
    if (!m_item || !m_item->window())
        return false;
    const auto data = filesMimeData(m_paths);
    QDropEvent dropEvent(centreInWindow(m_item), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_item->window(), &dropEvent);
    m_item = nullptr;
    return dropEvent.isAccepted();
}

void DesktopDrag::leave()
{
    if (!m_item || !m_item->window())
        return;
    QDragLeaveEvent leaveEvent;
    QCoreApplication::sendEvent(m_item->window(), &leaveEvent);
    m_item = nullptr;
}
