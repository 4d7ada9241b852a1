#include "qmltestenvironment.h"

#include "bzxfile.h"
#include "contextobjects.h"
#include "desktopdrag.h"
#include "fixturehelper.h"
#include "fixtureproject.h"
#include "startup.h"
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
}

QmlTestEnvironment::~QmlTestEnvironment()
{
    m_drag.reset();
    m_helper.reset();
    if (m_application)
        BZXFile::instance()->close();
    if (m_application)
        m_application->setAppHelper(nullptr);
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
    m_drag = std::make_unique<DesktopDrag>();
    return true;
}

bool QmlTestEnvironment::prepare(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral(VELKARO_QML_STANDINS_DIR));
    m_objects->publish(engine->rootContext());
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), m_helper.get());
    engine->rootContext()->setContextProperty(QStringLiteral("desktopDrag"), m_drag.get());
    return m_helper->reopen();
}
