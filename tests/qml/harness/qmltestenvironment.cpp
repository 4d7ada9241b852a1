#include "qmltestenvironment.h"

#include "bzxfile.h"
#include "contextobjects.h"
#include "desktopstandin.h"
#include "testdocuments.h"
#include "desktopdrag.h"
#include "fixturehelper.h"
#include "fixtureproject.h"
#include "qmlwarninglog.h"
#include "startup.h"
#include "steppedincubation.h"
#include "testwaits.h"
#include "velkaroapplication.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace {

// The application object keeps references to these for its whole life.
int applicationArgc = 1;
char applicationName[] = "velkaro-qml-tests";
char *applicationArgv[] = {applicationName, nullptr};

} // namespace

QmlTestEnvironment::QmlTestEnvironment()
{
    qputenv("XDG_CONFIG_HOME", m_configDir.path().toLocal8Bit());
    // A report shown by a test closes itself once loaded instead of waiting for a user.
    qputenv("VELKARO_REPORT_VIEWER_AUTOCLOSE", "1");
}

QmlTestEnvironment::~QmlTestEnvironment()
{
    m_incubation.reset();
    m_warnings.reset();
    m_drag.reset();
    m_helper.reset();
    if (m_application) {
        // The close's own task patches the models through this thread: let it finish
        // before the store goes, or the two wait for each other.
        BZXFile::instance()->close();
        BZXFile::instance()->waitForProjectTasks();
        m_application->setAppHelper(nullptr);
    }
    m_objects.reset();
    m_project.reset();
    m_application.reset();
}

bool QmlTestEnvironment::start()
{
    Startup::registerEarlyMetaTypes();
    Startup::selectSceneGraph();
    m_application = std::make_unique<VelkaroApplication>(applicationArgc, applicationArgv);
    Startup::configureApplication();
    Startup::createSharedModels();
    Startup::applyLoggingRules();
    Startup::registerFonts();
    Startup::registerModelMetaTypes();
    Startup::registerQmlTypes();

    m_project = std::make_unique<FixtureProject>();
    if (!m_project->isReady())
        return false;
    m_objects = std::make_unique<ContextObjects>(BZXFile::instance());
    m_application->setAppHelper(m_objects->appHelper());
    m_helper = std::make_unique<FixtureHelper>(m_project.get());
    // Installs itself as the desktop services until it goes.
    m_desktop = std::make_unique<DesktopStandIn>();
    m_documents = std::make_unique<TestDocuments>();
    m_drag = std::make_unique<DesktopDrag>();
    m_warnings = std::make_unique<QmlWarningLog>();
    m_incubation = std::make_unique<SteppedIncubation>();
    return true;
}

bool QmlTestEnvironment::prepare(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral(VELKARO_QML_STANDINS_DIR));
    m_objects->publish(engine->rootContext());
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), m_helper.get());
    engine->rootContext()->setContextProperty(QStringLiteral("desktop"), m_desktop.get());
    engine->rootContext()->setContextProperty(QStringLiteral("documents"), m_documents.get());
    engine->rootContext()->setContextProperty(QStringLiteral("desktopDrag"), m_drag.get());
    engine->rootContext()->setContextProperty(QStringLiteral("qmlWarnings"), m_warnings.get());
    engine->rootContext()->setContextProperty(QStringLiteral("incubation"), m_incubation.get());
    // The limit of every tryCompare, tryVerify and SignalSpy wait: their own default of 5 s
    // runs out on a busy machine.
    engine->rootContext()->setContextProperty(QStringLiteral("generousWait"), TestWaits::generousMs);
    return m_helper->reopen();
}
