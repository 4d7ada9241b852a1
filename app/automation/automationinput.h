#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QString>
#include <Qt>

class QQuickWindow;

// Mouse, key and wheel input handed to a window the way the window system hands a user's
// input to the program: through the platform's event queue, so that double clicks,
// shortcuts, hover and focus behave as they do for a person at the screen.
class AutomationInput
{
public:
    AutomationInput();

    void press(QQuickWindow *window, const QPointF &at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void release(QQuickWindow *window, const QPointF &at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void move(QQuickWindow *window, const QPointF &at, Qt::KeyboardModifiers modifiers);
    // Moves in even steps from where the pointer is, each step delivered on its own.
    void moveInSteps(QQuickWindow *window, const QPointF &to, int steps, Qt::KeyboardModifiers modifiers);
    void wheel(QQuickWindow *window, const QPointF &at, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers);

    // A key press or release; text is what the key types, if anything.
    void key(QQuickWindow *window, bool press, int key, Qt::KeyboardModifiers modifiers, const QString &text);

    // Later presses count as new clicks, never as the second half of a double click, however
    // soon they come: the test clicks faster than a hand.
    void separateClicks();

    // Makes the window the active one, as a click on it would with a window manager.
    static void activate(QQuickWindow *window);

    static Qt::MouseButton buttonNamed(const QString &name);
    static Qt::KeyboardModifiers modifiersNamed(const QStringList &names);
    // A key by its Qt name without "Key_" ("Return", "Z", "Escape"); 0 if unknown.
    static int keyNamed(const QString &name);

private:
    void mouse(QQuickWindow *window, const QPointF &at, Qt::MouseButton button, int type,
               Qt::KeyboardModifiers modifiers);
    static void settle();
    ulong timestamp() const;

    QElapsedTimer m_clock;
    qint64 m_clockOffset = 0;
    Qt::MouseButtons m_buttons = Qt::NoButton;
    QPointF m_position;
};
