#include "automationitems.h"

#include <QColor>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QRectF>
#include <QUrl>
#include <private/qquickbehavior_p.h>
#include <private/qquickitem_p.h>
#include <private/qquicktextedit_p.h>
#include <private/qquicktextinput_p.h>
#include <private/qquickwindow_p.h>

#include <atomic>

namespace {

// The frames one window has synchronised with its items, counted from the first time a test
// asked. The render thread counts, while the GUI thread waits for it; the GUI thread reads.
// A synchronisation is what hands the items' state to the screen: the frame it begins is
// drawn, or, when nothing changed since the last, the screen shows that state already.
class FrameCounter : public QObject
{
public:
    explicit FrameCounter(QQuickWindow *window)
        : QObject(window)
    {
        setObjectName(QStringLiteral("velkaroAutomationFrameCounter"));
        connect(window, &QQuickWindow::afterSynchronizing, this, [this] { ++synced; }, Qt::DirectConnection);
    }

    std::atomic<qint64> synced{0};
};

// Numbers compare by value, whatever their type, with room for the rounding of a property
// that stores a float.
bool sameValue(const QVariant &one, const QVariant &other)
{
    bool oneIsNumber = false;
    bool otherIsNumber = false;
    const double first = one.toDouble(&oneIsNumber);
    const double second = other.toDouble(&otherIsNumber);
    if (oneIsNumber && otherIsNumber && one.type() != QVariant::String && other.type() != QVariant::String)
        return qAbs(first - second) <= 1e-6 * qMax(1.0, qAbs(first));
    return one == other;
}

} // namespace

QList<QQuickWindow *> AutomationItems::windows()
{
    QList<QQuickWindow *> shown;
    const QWindowList all = QGuiApplication::topLevelWindows();
    for (QWindow *window : all) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (quick && quick->isVisible())
            shown << quick;
    }
    return shown;
}

QQuickWindow *AutomationItems::defaultWindow()
{
    const QList<QQuickWindow *> shown = windows();
    for (QQuickWindow *window : shown) {
        if (window->inherits("VelkaroWindow"))
            return window;
    }
    return shown.isEmpty() ? nullptr : shown.last();
}

int AutomationItems::windowIndex(QQuickWindow *window)
{
    return windows().indexOf(window);
}

QString AutomationItems::shownText(const QQuickItem *item)
{
    const int index = item->metaObject()->indexOfProperty("text");
    if (index < 0)
        return QString();
    const QVariant text = item->metaObject()->property(index).read(item);
    return text.canConvert<QString>() ? text.toString() : QString();
}

bool AutomationItems::isA(const QQuickItem *item, const QString &className)
{
    // A type declared in a QML document is named after its file with a suffix
    // ("CircleLabel_QMLTYPE_12"); the document's name is what the test knows.
    for (const QMetaObject *type = item->metaObject(); type; type = type->superClass()) {
        const QString name = QString::fromLatin1(type->className());
        if (name == className || name.startsWith(className + QLatin1String("_QMLTYPE_"))
            || name.startsWith(className + QLatin1String("_QML_")))
            return true;
    }
    return false;
}

bool AutomationItems::isShown(const QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->opacity() <= 0.0)
            return false;
    }
    return true;
}

QJsonValue AutomationItems::toJson(const QVariant &value)
{
    switch (static_cast<int>(value.type())) {
    case QMetaType::QColor:
        return value.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QRectF:
    case QMetaType::QRect: {
        const QRectF rect = value.toRectF();
        return QJsonObject{{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
    }
    case QMetaType::QObjectStar: {
        QObject *object = value.value<QObject *>();
        return object ? QJsonValue(object->objectName()) : QJsonValue();
    }
    default:
        break;
    }
    const QJsonValue converted = QJsonValue::fromVariant(value);
    if (converted.isNull() && value.isValid() && value.canConvert<QString>())
        return value.toString();
    return converted;
}

int AutomationItems::handleOf(QQuickItem *item)
{
    auto known = m_handles.constFind(item);
    if (known != m_handles.constEnd() && m_items.value(*known) == item)
        return *known;
    const int handle = m_nextHandle++;
    m_items.insert(handle, item);
    m_handles.insert(item, handle);
    return handle;
}

QQuickItem *AutomationItems::item(int handle) const
{
    return m_items.value(handle).data();
}

QJsonObject AutomationItems::describe(QQuickItem *item, bool settle)
{
    if (item->window())
        QQuickWindowPrivate::get(item->window())->polishItems();
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QJsonObject description{{"handle", handleOf(item)},
                            {"objectName", item->objectName()},
                            {"className", QString::fromLatin1(item->metaObject()->className())},
                            {"text", shownText(item)},
                            {"x", box.x()},
                            {"y", box.y()},
                            {"width", box.width()},
                            {"height", box.height()},
                            {"visible", isShown(item)},
                            {"enabled", item->isEnabled()},
                            {"window", windowIndex(item->window())}};
    if (settle) {
        const QString unsettled = unsettledBy(item);
        description.insert("settled", unsettled.isEmpty());
        if (!unsettled.isEmpty())
            description.insert("unsettledBy", unsettled);
        if (QQuickWindow *window = item->window()) {
            description.insert("frames", framesOf(window));
            window->update();
        }
    }
    return description;
}

double AutomationItems::framesOf(QQuickWindow *window)
{
    // Found by its name: the counter's class is known to this file only.
    auto *counter = static_cast<FrameCounter *>(
            window->findChild<QObject *>(QStringLiteral("velkaroAutomationFrameCounter"), Qt::FindDirectChildrenOnly));
    if (!counter)
        counter = new FrameCounter(window);
    return double(counter->synced.load());
}

bool AutomationItems::isMoving(QObject *item)
{
    const QObjectList children = item->children();
    for (QObject *child : children) {
        if (auto *behavior = qobject_cast<QQuickBehavior *>(child)) {
            // A Behavior's animation runs from the property's value towards the one last
            // written; once there it stops.
            const QVariant target = behavior->targetValue();
            const QQmlProperty property = behavior->targetProperty();
            if (behavior->enabled() && target.isValid() && property.isValid() && !sameValue(property.read(), target))
                return true;
        } else if (child->inherits("QQuickAbstractAnimation")) {
            // One declared on the item or beside it ("NumberAnimation on opacity", a
            // scroll); one that never ends (its loops below zero) is part of how the item
            // looks, not a movement.
            if (child->property("running").toBool() && child->property("loops").toInt() >= 0)
                return true;
        }
    }
    return false;
}

QString AutomationItems::unsettledBy(QQuickItem *item)
{
    if (!isShown(item))
        return QStringLiteral("hidden");
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        // An item made in the background is in the scene, shown, from its first part on;
        // its bindings and layouts hold their final values only once it is complete.
        if (!QQuickItemPrivate::get(up)->componentComplete)
            return QStringLiteral("building");
    }
    if (item->width() <= 0 || item->height() <= 0)
        return QStringLiteral("unsized");
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (isMoving(up))
            return QStringLiteral("moving");
    }
    if (!item->window() || !item->window()->isExposed())
        return QStringLiteral("unexposed");
    return QString();
}

void AutomationItems::collect(QQuickItem *item, const Query &query, QJsonArray &found)
{
    if (!query.includeHidden && !isShown(item))
        return;
    bool matches = true;
    if (!query.objectName.isEmpty())
        matches = item->objectName() == query.objectName;
    if (matches && !query.className.isEmpty())
        matches = isA(item, query.className);
    if (matches && !query.text.isEmpty()) {
        const QString text = shownText(item);
        matches = query.textContains ? text.contains(query.text) : text == query.text;
    }
    if (matches)
        found.append(describe(item, query.settle));
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, query, found);
}

QJsonArray AutomationItems::find(const Query &query)
{
    QJsonArray found;
    if (query.under != 0) {
        if (QQuickItem *root = item(query.under))
            collect(root, query, found);
        return found;
    }
    const QList<QQuickWindow *> shown = windows();
    for (QQuickWindow *window : shown) {
        // Layouts place their items when the next frame is prepared; a user sees them only
        // then, so they are placed before anything is looked at.
        QQuickWindowPrivate::get(window)->polishItems();
        collect(window->contentItem(), query, found);
    }
    return found;
}

QRectF AutomationItems::characterBox(QQuickItem *item, int position)
{
    QRectF box;
    if (auto *edit = qobject_cast<QQuickTextEdit *>(item))
        box = edit->positionToRectangle(position);
    else if (auto *input = qobject_cast<QQuickTextInput *>(item))
        box = input->positionToRectangle(position);
    else
        return QRectF();
    return item->mapRectToScene(box);
}

QString AutomationItems::plainText(QQuickItem *item)
{
    if (auto *edit = qobject_cast<QQuickTextEdit *>(item))
        return edit->getText(0, edit->length());
    if (auto *input = qobject_cast<QQuickTextInput *>(item))
        return input->displayText();
    return QString();
}
