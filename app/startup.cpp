#include "startup.h"

#include "workfiles.h"

#include "automationserver.h"
#include "bzxfile.h"
#include "contextobjects.h"
#include "productinfo.h"
#include "programexit.h"
#include "sharedmodels.h"
#include "sliceincubationcontroller.h"
#include "velkaroapplication.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace Startup {

void selectSceneGraph()
{
#if defined(VELKARO_SCENEGRAPH_SOFTWARE)
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
#elif defined(VELKARO_SCENEGRAPH_D3D12)
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Direct3D12);
#endif
}

void configureApplication()
{
    // The style needs the widgets' application object; a plain GUI application (some
    // tests) keeps its own.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setStyle(QStringLiteral("fusion"));
    QCoreApplication::setOrganizationName(ProductInfo::organisationName());
    QCoreApplication::setOrganizationDomain(ProductInfo::organisationDomain());
    QCoreApplication::setApplicationName(ProductInfo::applicationName());
    QCoreApplication::setApplicationVersion(ProductInfo::applicationVersion());
}

void createSharedModels()
{
    SharedModels factory;
    BZXFile *store = BZXFile::instance();
    store->initModels(factory);
    // The zelbi model has no parent, and QML deletes a parentless object it is handed
    // unless told that it belongs to C++.
    if (QObject *zelbiModel = store->getZelbiModel())
        QQmlEngine::setObjectOwnership(zelbiModel, QQmlEngine::CppOwnership);
}

QString loggingRules()
{
    return QStringLiteral("appHelper.debug=false\n highlighter.debug=false\n documentChangeTracker=false");
}

void applyLoggingRules()
{
    QLoggingCategory::setFilterRules(loggingRules());
}

void registerFonts()
{
    // A font that is not bundled is simply not there: the family falls back.
    const QStringList fonts{QStringLiteral(":/fonts/OpenSans-Regular.ttf"),
                            QStringLiteral(":/fonts/OpenSans-Semibold.ttf"),
                            QStringLiteral(":/fonts/SourceCodePro-Regular.ttf"),
                            QStringLiteral(":/fonts/SourceCodePro-Bold.ttf"),
                            QStringLiteral(":/fonts/Lato-Regular.ttf"),
                            QStringLiteral(":/fonts/Lato-Bold.ttf")};
    for (const QString &font : fonts)
        QFontDatabase::addApplicationFont(font);
    QFont font;
    font.setFamily(QStringLiteral("Lato"));
    QGuiApplication::setFont(font);
}

namespace {
// Loads the root document with the engine's warnings held back, so that a failure can
// report its errors once, as the reason the program ends.
bool loadRootDocument(QQmlApplicationEngine &engine, const QUrl &rootDocument)
{
    QList<QQmlError> messages;
    engine.setOutputWarningsToStandardError(false);
    const QMetaObject::Connection collect = QObject::connect(
            &engine, &QQmlEngine::warnings, [&messages](const QList<QQmlError> &warnings) { messages << warnings; });
    engine.load(rootDocument);
    QObject::disconnect(collect);
    engine.setOutputWarningsToStandardError(true);

    const bool loaded = !engine.rootObjects().isEmpty();
    if (loaded) {
        for (const QQmlError &message : qAsConst(messages))
            qWarning().noquote() << message.toString();
        return true;
    }
    qCritical().noquote() << "The user interface" << rootDocument.toString()
                          << "could not be loaded, so Velkaro ends:";
    for (const QQmlError &message : qAsConst(messages))
        qCritical().noquote() << message.toString();
    return false;
}
// Qt also says that the last window closed when the last widget window closes (the report
// viewer), whatever Qt Quick windows are still shown; only a program with no window left
// ends, as Qt's own quit decides.
void endWhenNoWindowIsLeft()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible() && !window->transientParent())
            return;
    }
    ProgramExit::request();
}
} // namespace

int runSession(VelkaroApplication &application, const QUrl &rootDocument)
{
    BZXFile *file = BZXFile::instance();
    ContextObjects objects(file);
    application.setAppHelper(objects.appHelper());

    int result = EXIT_FAILURE;
    SliceIncubationController incubation;
    auto engine = std::make_unique<QQmlApplicationEngine>();
    // Set before the window exists, which would otherwise install its own.
    engine->setIncubationController(&incubation);
    objects.publish(engine->rootContext());
    // Only a test that asks for it by the environment gets the hook; nobody else.
    std::unique_ptr<AutomationServer> automation = AutomationServer::fromEnvironment();
    if (automation)
        automation->attach(engine.get());
    // The last window's close ends the program at once, even from inside a nested wait,
    // rather than by Qt's posted quit, which a nested loop started before it would drop.
    application.setQuitOnLastWindowClosed(false);
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &endWhenNoWindowIsLeft);
    if (loadRootDocument(*engine, rootDocument) && (!automation || automation->listen()))
        result = application.exec();

    // Nothing is left to save: every edit is already in the file. Closing gives back the
    // project's open lock. Its last step hands the emptied lists to the models on this
    // thread, so it must end while this thread still delivers events: later, the store's
    // own destruction would wait for it forever. The engine goes before the objects its
    // bindings reach.
    file->close();
    file->waitForProjectTasks();
    engine.reset();
    automation.reset();
    application.setAppHelper(nullptr);
    return result;
}

int run(int &argc, char **argv)
{
    qDebug() << "\nAPPLICATION STARTING";
    registerEarlyMetaTypes();
    selectSceneGraph();
    // The report viewer's web engine shares the Qt Quick OpenGL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    VelkaroApplication application(argc, argv);
    configureApplication();
    // What earlier runs that were killed left in the temporary folder and beside projects.
    WorkFiles::removeStale();
    createSharedModels();
    applyLoggingRules();
    registerFonts();
    registerModelMetaTypes();
    registerQmlTypes();
    return runSession(application, QUrl(QStringLiteral("qrc:///qml/main.qml")));
}

} // namespace Startup
