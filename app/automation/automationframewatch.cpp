/*
 * Finds the first frame that shows a change. begin() takes a baseline of what a find query, or one
 * item property, gives; on each afterAnimating the GUI thread compares the current value with it
 * and stamps the first difference. The render thread's afterSynchronizing then marks that the
 * changed scene was synchronised, and the next frameSwapped stamps its swap time. Each watch() or
 * watchProperty() disconnects the previous watch and starts afresh, and state() reports the
 * stamps.
 */
#include "automationframewatch.h"

#include <QQuickItem>
#include <QQuickWindow>

AutomationFrameWatch::AutomationFrameWatch(AutomationItems *items)
    : m_items(items)
{
    m_clock.start();
}

double AutomationFrameWatch::now() const
{
    // Whole microseconds, then milliseconds: 1234567 ns becomes 1234 µs, then 1.234 ms.
    return double(m_clock.nsecsElapsed() / 1000) / 1000.0;
}

void AutomationFrameWatch::stop()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_watching = false;
}

void AutomationFrameWatch::watch(QQuickWindow *window, const AutomationItems::Query &query)
{
    stop();
    m_query = query;
    m_item.clear();
    m_property.clear();
    begin(window);
}

void AutomationFrameWatch::watchProperty(QQuickWindow *window, QQuickItem *item, const QByteArray &property)
{
    stop();
    m_item = item;
    m_property = property;
    begin(window);
}

QJsonArray AutomationFrameWatch::current() const
{
    if (m_property.isEmpty())
        return m_items->find(m_query);
    // A deleted item gives a null value, which differs from a live baseline and so counts as a
    // change.
    return QJsonArray{m_item ? AutomationItems::toJson(m_item->property(m_property.constData())) : QJsonValue()};
}

void AutomationFrameWatch::begin(QQuickWindow *window)
{
    m_window = window;
    m_baseline = current();
    m_changedAt = -1;
    m_changeSynchronized = false;
    m_swappedAt = -1;
    m_watching = true;
    // afterAnimating comes on the GUI thread just before it hands the frame to the render
    // thread; the other two come from the render thread, hence the direct connections.
    m_connections << connect(window, &QQuickWindow::afterAnimating, this, &AutomationFrameWatch::compare);
    m_connections << connect(window, &QQuickWindow::afterSynchronizing, this, &AutomationFrameWatch::onSynchronized,
                             Qt::DirectConnection);
    m_connections << connect(window, &QQuickWindow::frameSwapped, this, &AutomationFrameWatch::onSwapped,
                             Qt::DirectConnection);
}

void AutomationFrameWatch::compare()
{
    // Only the first difference is stamped; later frames are not compared.
    if (!m_watching || m_changedAt >= 0)
        return;
    if (current() != m_baseline)
        m_changedAt = now();
}

void AutomationFrameWatch::onSynchronized()
{
    // Any synchronisation after the stamp counts; the swap that follows it is the changed frame's.
    if (m_changedAt >= 0)
        m_changeSynchronized = true;
}

void AutomationFrameWatch::onSwapped()
{
    // Only the first such swap is stamped.
    if (m_changeSynchronized && m_swappedAt < 0)
        m_swappedAt = now();
}

QJsonObject AutomationFrameWatch::state() const
{
    return {{"changed", m_changedAt >= 0}, {"changedAt", m_changedAt.load()}, {"swappedAt", m_swappedAt.load()}};
}
