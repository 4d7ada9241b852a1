#pragma once

#include <QTimer>

// A single-shot timer for debouncing: every restart() postpones timeout() until the
// interval has passed since the last restart, so a burst of requests fires once.
class DelayedSignalTrigger : public QTimer
{
    Q_OBJECT

public:
    DelayedSignalTrigger(int intervalMs, QObject *parent);

public slots:
    void restart();
};
