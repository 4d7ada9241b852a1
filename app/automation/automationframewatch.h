#pragma once

#include "automationitems.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>

class QQuickItem;
class QQuickWindow;

// When what the user sees changed: the first frame put on the screen after a set of items
// (found as "find" finds them) became different from what they were when the watch began.
// Times are milliseconds on the program's monotonic clock, the same clock that stamps the
// input the hook delivers, so a test measures from an event to the frame that answers it
// without the delay of asking.
//
// The items are compared on the GUI thread just before each frame is synchronised with the
// scene graph, so the frame synchronised next is the first to hold the change; its swap may
// come from the render thread, which only ever sets the atomics below.
class AutomationFrameWatch : public QObject
{
    Q_OBJECT

public:
    explicit AutomationFrameWatch(AutomationItems *items);

    // Milliseconds since the hook started, monotonic, in microsecond steps.
    double now() const;

    // What the query finds in the window now is the baseline; any earlier watch ends.
    void watch(QQuickWindow *window, const AutomationItems::Query &query);
    // One property of one item instead: cheap to compare in every frame where describing
    // the item is not (the markup of a long rich text, for one).
    void watchProperty(QQuickWindow *window, QQuickItem *item, const QByteArray &property);
    // changed (bool), changedAt (the frame's synchronisation found it different; -1 until
    // then) and swappedAt (that frame went to the screen; -1 until then).
    QJsonObject state() const;

private:
    void begin(QQuickWindow *window);
    // What is compared with the baseline.
    QJsonArray current() const;
    void compare();
    void onSynchronized();
    void onSwapped();
    void stop();

    AutomationItems *m_items;
    QElapsedTimer m_clock;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_connections;
    AutomationItems::Query m_query;
    QPointer<QQuickItem> m_item;
    QByteArray m_property;
    QJsonArray m_baseline;
    bool m_watching = false;
    std::atomic<double> m_changedAt{-1};
    // Set once the frame holding the change has been synchronised; that frame's swap is
    // the next one, as each render thread synchronises, renders and swaps in turn.
    std::atomic<bool> m_changeSynchronized{false};
    std::atomic<double> m_swappedAt{-1};
};
