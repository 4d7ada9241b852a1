#include "qmlsession.h"

#include "bzxfile.h"
#include "contextobjects.h"
#include "startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTextStream>
#include <QTimer>

namespace {
// Far above what showing the main window takes, even on a busy machine: it only ends a
// run whose window never shows.
constexpr int shownLimitMs = 60 * 1000;

const QString benchAuthor = QStringLiteral("Bench");

// A document's type, and the types QML derives from it where an instance adds
// properties, carry the document's name before this.
bool madeFrom(const QObject *object, const QByteArray &documentName)
{
    const QByteArray prefix = documentName + "_QML";
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (QByteArray(meta->className()).startsWith(prefix))
            return true;
    }
    return false;
}

void collect(QQuickItem *item, const QByteArray &documentName, QList<QQuickItem *> *found)
{
    if (madeFrom(item, documentName))
        found->append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, documentName, found);
}

void printErrors(const QString &what, const QList<QQmlError> &errors)
{
    QTextStream err(stderr);
    err << what << " could not be made:\n";
    for (const QQmlError &error : errors)
        err << "  " << error.toString() << '\n';
}

} // namespace

QmlSession::QmlSession(BZXFile *store, const QString &workFolder)
    : m_store(store)
    , m_folder(workFolder)
{
}

QmlSession::~QmlSession()
{
    // As at the program's end: the project's close hands its last step to this thread,
    // and the engine goes before the objects its bindings reach.
    m_store->close();
    m_store->waitForProjectTasks();
    delete m_window.data();
    m_probe.reset();
    m_engine.reset();
    m_objects.reset();
}

bool QmlSession::start()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        // The settings the documents keep stay in the work folder, not the user's.
        qputenv("XDG_CONFIG_HOME", QDir(m_folder).filePath(QStringLiteral("config")).toLocal8Bit());
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        Startup::registerEarlyMetaTypes();
        Startup::configureApplication();
        Startup::registerFonts();
        Startup::registerModelMetaTypes();
        Startup::registerQmlTypes();
    }
    // QML must not delete the store's zelbi model, which it is handed without a parent.
    if (QObject *zelbiModel = m_store->getZelbiModel())
        QQmlEngine::setObjectOwnership(zelbiModel, QQmlEngine::CppOwnership);

    m_objects = std::make_unique<ContextObjects>(m_store);
    m_engine = std::make_unique<QQmlEngine>();
    m_objects->publish(m_engine->rootContext());

    // The shared state first, so the window starts without the open dialog over it.
    QQmlComponent probe(m_engine.get());
    probe.setData("import QtQuick 2.12\nimport \"qrc:///qml/singletons\"\n"
                  "QtObject { readonly property var manager: CentralManager }\n",
                  QUrl());
    m_probe.reset(probe.create());
    if (!m_probe) {
        printErrors(QStringLiteral("The shared state"), probe.errors());
        return false;
    }
    m_manager = objectProperty(m_probe.get(), "manager");
    m_manager->setProperty("showOpenFileDialog", false);
    m_manager->setProperty("currentAuthor", benchAuthor);

    QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:///qml/MainWindow.qml")));
    QObject *made = component.createWithInitialProperties({{QStringLiteral("showFirstTimeIntro"), false}});
    m_window = qobject_cast<QQuickWindow *>(made);
    if (!m_window) {
        delete made;
        printErrors(QStringLiteral("The main window"), component.errors());
        return false;
    }
    m_window->show();
    if (!waitUntil([this] { return m_window->isExposed(); }, shownLimitMs) || !waitForFrame(shownLimitMs)) {
        QTextStream(stderr) << "the main window was not shown\n";
        return false;
    }
    return true;
}

QQuickWindow *QmlSession::window() const
{
    return m_window;
}

bool QmlSession::openProject(const QString &path)
{
    const QVariant opened = call(m_manager, "openExistingFile", {path, QString()});
    if (!opened.toBool()) {
        QTextStream(stderr) << "the interface could not open " << path << ": " << m_store->getLastOpenError() << '\n';
        return false;
    }
    return true;
}

bool QmlSession::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        held = condition();
        if (held || elapsed.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return held;
}

bool QmlSession::waitForFrame(int timeoutMs)
{
    bool shown = false;
    const QMetaObject::Connection connection =
            QObject::connect(m_window, &QQuickWindow::frameSwapped, [&shown] { shown = true; });
    m_window->update();
    waitUntil([&shown] { return shown; }, timeoutMs);
    QObject::disconnect(connection);
    return shown;
}

QList<QQuickItem *> QmlSession::itemsOfType(const QString &documentName) const
{
    QList<QQuickItem *> found;
    if (m_window)
        collect(m_window->contentItem(), documentName.toLatin1(), &found);
    return found;
}

QQuickItem *QmlSession::firstItemOfType(const QString &documentName) const
{
    const QList<QQuickItem *> found = itemsOfType(documentName);
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem *QmlSession::createItem(const QString &document, const QVariantMap &properties)
{
    QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:///qml/") + document));
    QObject *made = component.beginCreate(m_engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        delete made;
        printErrors(document, component.errors());
        return nullptr;
    }
    component.setInitialProperties(item, properties);
    item->setParentItem(m_window->contentItem());
    item->setParent(m_window->contentItem());
    component.completeCreate();
    return item;
}

QVariant QmlSession::call(QObject *object, const char *function, const QVariantList &arguments)
{
    if (!object)
        return QVariant();
    QVariant result;
    QList<QGenericArgument> args;
    for (const QVariant &argument : arguments)
        args.append(Q_ARG(QVariant, argument));
    while (args.size() < 4)
        args.append(QGenericArgument());
    const bool called = QMetaObject::invokeMethod(object, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                                  args.at(0), args.at(1), args.at(2), args.at(3));
    if (!called) {
        QTextStream(stderr) << "no function " << function << " with " << arguments.size() << " arguments on "
                            << object->metaObject()->className() << '\n';
        return QVariant();
    }
    return result;
}

QObject *QmlSession::objectProperty(const QObject *object, const char *name)
{
    return object ? object->property(name).value<QObject *>() : nullptr;
}
