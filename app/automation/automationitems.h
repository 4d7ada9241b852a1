#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>

class QQuickWindow;

// The items of the program's windows as a test sees them: found by object name or by the
// text they show, described by what a user could tell about them (where they are, what they
// read, whether they are shown and usable). An item found once keeps its handle, so a test
// can ask about the same item again.
class AutomationItems
{
public:
    struct Query {
        QString objectName;
        QString text;
        bool textContains = false;
        QString className;
        // Hidden items too (for asking whether something is hidden).
        bool includeHidden = false;
        // Only items under this one; 0 for every window.
        int under = 0;
        // Whether each item is settled (see describe).
        bool settle = false;
    };

    // The visible windows, topmost (the most recently shown) last.
    static QList<QQuickWindow *> windows();
    // The window events go to when the test names none: the visible main window, else the
    // topmost visible one.
    static QQuickWindow *defaultWindow();
    static int windowIndex(QQuickWindow *window);

    QJsonArray find(const Query &query);
    QQuickItem *item(int handle) const;
    // With settle, also whether a user would take the item as it stands for what it is
    // about to be: "settled", else "unsettledBy" says why not (see unsettledBy), and
    // "frames", how many frames its window has synchronised with its items. Its window is
    // asked for another frame, so that a test can tell that a frame was handed to the screen
    // between two looks and that the item kept its place between them.
    QJsonObject describe(QQuickItem *item, bool settle = false);
    // Why a user would not act on the item yet, or empty: "hidden"; "building" (it or an
    // item it lies in is still being made, as a dialog loaded in the background is, part
    // by part, while its first parts already show); "unsized" (no width or no height);
    // "moving" (a Behavior or an animation is taking it or an item it lies in somewhere:
    // a dialog fading in, a column growing); "unexposed" (its window is not on the screen).
    static QString unsettledBy(QQuickItem *item);

    // The item's shown text: the text of a text item or a control, else empty.
    static QString shownText(const QQuickItem *item);
    // Shown: visible, not fully transparent on the way up to the window.
    static bool isShown(const QQuickItem *item);
    // Whether the item is of the C++ class or QML document of that name, or derives from it.
    static bool isA(const QQuickItem *item, const QString &className);
    static QJsonValue toJson(const QVariant &value);
    // Where a text item shows the character at that position, in scene coordinates, as the
    // cursor would stand before it; null for items without editable text.
    static QRectF characterBox(QQuickItem *item, int position);
    // The text an editable text item shows, as a user reads it (a rich text's text property
    // is its markup); null for other items.
    static QString plainText(QQuickItem *item);

private:
    static bool isMoving(QObject *item);
    static double framesOf(QQuickWindow *window);
    int handleOf(QQuickItem *item);
    void collect(QQuickItem *item, const Query &query, QJsonArray &found);

    QHash<int, QPointer<QQuickItem>> m_items;
    QHash<QQuickItem *, int> m_handles;
    int m_nextHandle = 1;
};
