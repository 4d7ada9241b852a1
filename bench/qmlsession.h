#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class BZXFile;
class ContextObjects;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// The program's interface as the user meets it, inside the bench process: the start-up
// registration, the context objects and a QML engine with the real bundle, and the main
// window shown on the offscreen platform with the software scene graph. Per-user settings
// go into the work folder. The measurements drive it as the program's own documents do.
class QmlSession
{
public:
    QmlSession(BZXFile *store, const QString &workFolder);
    // Closes the project, then takes down the window, the engine and the context objects.
    ~QmlSession();
    QmlSession(const QmlSession &) = delete;
    QmlSession &operator=(const QmlSession &) = delete;

    // Registers the program's types (once per process) and shows the main window with no
    // project open. False, with the errors on standard error, when the window did not load.
    bool start();

    QQmlEngine *engine() const { return m_engine.get(); }
    QQuickWindow *window() const;
    ContextObjects *contextObjects() const { return m_objects.get(); }
    // The interface's shared state, the singleton every document reads.
    QObject *manager() const { return m_manager; }

    // Opens the project as the open dialog does (its preferences restored) with the
    // author set; false when the store refused it.
    bool openProject(const QString &path);

    // Lets the event loop run until the condition holds, checking it every millisecond.
    // False when it still did not hold after timeoutMs.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs);
    // Until the window has shown one more frame, or timeoutMs passed.
    bool waitForFrame(int timeoutMs);

    // The items of the window made from the named document (e.g. "ZelbiCanvas" for
    // ZelbiCanvas.qml), in the order a depth-first walk meets them.
    QList<QQuickItem *> itemsOfType(const QString &documentName) const;
    QQuickItem *firstItemOfType(const QString &documentName) const;
    // A document of the bundle made in the window's content, or null with the errors
    // on standard error.
    QQuickItem *createItem(const QString &document, const QVariantMap &properties);

    // Calls a function of a QML object; an invalid QVariant when it has no such function.
    static QVariant call(QObject *object, const char *function, const QVariantList &arguments = {});
    // A property of a QML object that holds an object (an item, an alias of an id).
    static QObject *objectProperty(const QObject *object, const char *name);

private:
    BZXFile *m_store;
    QString m_folder;
    std::unique_ptr<ContextObjects> m_objects;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_probe;
    QPointer<QQuickWindow> m_window;
    QObject *m_manager = nullptr;
};
