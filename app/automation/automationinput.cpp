/*
 * Makes mouse, wheel and key input for a Qt Quick window through QWindowSystemInterface, so events
 * travel the path that platform input takes. It tracks the pointer's position and held buttons
 * across calls, moves the pointer to each new place before pressing, releasing or scrolling, and
 * activates the window before presses and keys. After each event it processes pending events, so
 * their effects are done before the next one. Timestamps come from its own clock plus an offset
 * that separateClicks() advances.
 */
#include "automationinput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQuickWindow>
#include <QStringList>
#include <QStyleHints>
#include <qpa/qwindowsysteminterface.h>

AutomationInput::AutomationInput()
{
    m_clock.start();
}

// The offset only grows, so timestamps stay monotonic while jumping ahead.
ulong AutomationInput::timestamp() const
{
    return ulong(m_clock.elapsed() + m_clockOffset);
}

void AutomationInput::separateClicks()
{
    // With an interval of 400 ms the offset grows by 401, so the next press is more than the
    // interval after any earlier one and cannot pair with it into a double click.
    m_clockOffset += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
}

void AutomationInput::settle()
{
    // What the input set off (bindings, deferred deletes, queued signals) happens before the
    // next input, as it would between two movements of a hand.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void AutomationInput::activate(QQuickWindow *window)
{
    // Already focused: nothing to do and no events are processed.
    if (QGuiApplication::focusWindow() == window)
        return;
    window->requestActivate();
    // Synchronous, so focus has moved to the window by the time this returns.
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            window, Qt::ActiveWindowFocusReason);
    settle();
}

void AutomationInput::mouse(QQuickWindow *window, const QPointF &at, Qt::MouseButton button, int type,
                            Qt::KeyboardModifiers modifiers)
{
    m_position = at;
    // mapToGlobal takes an integer point, so the fraction is added back: at (10.5, 20.25) in a
    // window at (100, 200) gives (110.5, 220.25).
    const QPointF global = window->mapToGlobal(at.toPoint()) + (at - at.toPoint());
    // m_buttons is the state after this event: press adds the button before calling, release
    // removes it.
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, timestamp(), at, global, m_buttons, button, QEvent::Type(type), modifiers);
    settle();
}

void AutomationInput::press(QQuickWindow *window, const QPointF &at, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers)
{
    activate(window);
    // The pointer comes to the place before it presses, so that hover follows it there.
    if (at != m_position)
        move(window, at, modifiers);
    m_buttons |= button;
    mouse(window, at, button, QEvent::MouseButtonPress, modifiers);
}

void AutomationInput::release(QQuickWindow *window, const QPointF &at, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers)
{
    // Unlike press, release does not activate the window.
    if (at != m_position)
        move(window, at, modifiers);
    m_buttons &= ~button;
    mouse(window, at, button, QEvent::MouseButtonRelease, modifiers);
}

void AutomationInput::move(QQuickWindow *window, const QPointF &at, Qt::KeyboardModifiers modifiers)
{
    mouse(window, at, Qt::NoButton, QEvent::MouseMove, modifiers);
}

void AutomationInput::moveInSteps(QQuickWindow *window, const QPointF &to, int steps, Qt::KeyboardModifiers modifiers)
{
    const QPointF from = m_position;
    // A step count below 1 becomes one move straight to the target.
    steps = qMax(1, steps);
    // From (0, 0) to (30, 0) in 3 steps the pointer visits (10, 0), (20, 0) and (30, 0).
    for (int step = 1; step <= steps; ++step)
        move(window, from + (to - from) * (double(step) / steps), modifiers);
}

void AutomationInput::wheel(QQuickWindow *window, const QPointF &at, const QPoint &angleDelta,
                            Qt::KeyboardModifiers modifiers)
{
    if (at != m_position)
        move(window, at, modifiers);
    const QPointF global = window->mapToGlobal(at.toPoint());
    // No pixel delta, only angleDelta, in eighths of a degree (120 is one notch).
    QWindowSystemInterface::handleWheelEvent(
            window, timestamp(), at, global, QPoint(), angleDelta, modifiers);
    settle();
}

void AutomationInput::key(QQuickWindow *window, bool press, int key, Qt::KeyboardModifiers modifiers,
                          const QString &text)
{
    activate(window);
    const ulong time = timestamp();
    // A shortcut takes the key first, as it does for keys from the keyboard.
    if (press && QWindowSystemInterface::handleShortcutEvent(window, time, key, modifiers, 0, 0, 0, text)) {
        settle();
        return;
    }
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, time, press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text);
    settle();
}

Qt::MouseButton AutomationInput::buttonNamed(const QString &name)
{
    if (name == QLatin1String("right"))
        return Qt::RightButton;
    if (name == QLatin1String("middle"))
        return Qt::MiddleButton;
    // Any other name, an empty one included, means the left button.
    return Qt::LeftButton;
}

Qt::KeyboardModifiers AutomationInput::modifiersNamed(const QStringList &names)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    for (const QString &name : names) {
        // Unknown names are ignored.
        if (name == QLatin1String("ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (name == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else if (name == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else if (name == QLatin1String("meta"))
            modifiers |= Qt::MetaModifier;
    }
    return modifiers;
}

int AutomationInput::keyNamed(const QString &name)
{
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    bool found = false;
    // The name must match a Qt::Key enumerator after "Key_", case included: "Return" gives
    // Qt::Key_Return; no match gives 0.
    const int key = keys.keyToValue(("Key_" + name).toLatin1().constData(), &found);
    return found ? key : 0;
}
