/*
 * Tracks whether the user is resizing the window. Each spontaneous resize sets the flag and
 * restarts a single-shot timer. The flag clears when the timer fires settleMilliseconds after the
 * last resize. The window's closing signal is relayed as windowClosing.
 */
#include "velkarowindow.h"

#include <QResizeEvent>
#include <QTimer>

VelkaroWindow::VelkaroWindow(QWindow *parent) : QQuickWindow(parent), m_resizeTimer(new QTimer(this))
{
    setFlags(flags() | Qt::WindowFullscreenButtonHint);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(settleMilliseconds);
    connect(m_resizeTimer, &QTimer::timeout, this, &VelkaroWindow::resizeTimerTimeout);
    connect(this, &QQuickWindow::closing, this, &VelkaroWindow::windowClosing);
}

VelkaroWindow::~VelkaroWindow() = default;

// Only the window system's resizes are the user's; the program's own never start one.
void VelkaroWindow::resizeEvent(QResizeEvent *event)
{
    if (event->spontaneous()) {
        if (!m_isResizing) {
            m_isResizing = true;
            emit isResizingChanged();
        }
        // Restarting on every resize keeps the flag set until 5 ms pass with no further resize.
        m_resizeTimer->start();
    }
    QQuickWindow::resizeEvent(event);
}

void VelkaroWindow::resizeTimerTimeout()
{
    if (!m_isResizing)
        return;
    m_isResizing = false;
    emit isResizingChanged();
}
