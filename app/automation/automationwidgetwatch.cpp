#include "automationwidgetwatch.h"

#include "automationframewatch.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QJsonObject>
#include <QWidget>

AutomationWidgetWatch::AutomationWidgetWatch(const AutomationFrameWatch *clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool AutomationWidgetWatch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::DynamicPropertyChange)
        return false;
    const QWidget *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || !widget->isWindow())
        return false;
    QJsonObject entry{{"className", QString::fromLatin1(widget->metaObject()->className())},
                      {"at", m_clock->now()}};
    if (type == QEvent::Show) {
        entry.insert("event", "shown");
    } else {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
        if (name != "pageLoaded")
            return false;
        entry.insert("event", "pageLoaded");
        entry.insert("ok", widget->property(name.constData()).toBool());
    }
    m_events.append(entry);
    return false;
}
