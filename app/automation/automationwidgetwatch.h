#pragma once

#include <QJsonArray>
#include <QObject>

class AutomationFrameWatch;

// What the program's widget windows (the report viewer) did, which the item tree of the
// Qt Quick windows does not show: when each was shown, and when one said its page had
// loaded by setting its dynamic property "pageLoaded". Kept as a list, since such a
// window may close again before it is asked about; times on the clock of "watched".
class AutomationWidgetWatch : public QObject
{
public:
    explicit AutomationWidgetWatch(const AutomationFrameWatch *clock, QObject *parent = nullptr);

    // Each event: className, event ("shown" or "pageLoaded"), at; "ok" with pageLoaded.
    QJsonArray events() const { return m_events; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const AutomationFrameWatch *m_clock;
    QJsonArray m_events;
};
