#pragma once

#include <QTemporaryDir>

#include <memory>

class ContextObjects;
class DesktopStandIn;
class DesktopDrag;
class FixtureHelper;
class FixtureProject;
class QQmlEngine;
class QmlWarningLog;
class SteppedIncubation;
class TestDocuments;
class VelkaroApplication;

// Everything a QML test needs around its engine, set up as the program sets itself up:
// per-user settings in a temporary folder, the application object, the start-up
// registration, the fixture project, the context objects, the stand-in dialogs first on
// the import path, the log of the documents' warnings, and background creations a test
// can step.
class QmlTestEnvironment
{
public:
    // Before the application object exists: settings must not reach the user's own.
    QmlTestEnvironment();
    // Closes the project and takes everything down, the application object last.
    ~QmlTestEnvironment();
    QmlTestEnvironment(const QmlTestEnvironment &) = delete;
    QmlTestEnvironment &operator=(const QmlTestEnvironment &) = delete;

    // Makes the application object and runs the start-up registration; builds the
    // fixture project and the context objects. False when any of it failed.
    bool start();
    // Opens a fresh copy of the fixture and publishes the context objects, "fixture",
    // "desktopDrag" and the stand-in dialogs on the engine.
    bool prepare(QQmlEngine *engine);

    ContextObjects *contextObjects() const { return m_objects.get(); }
    FixtureHelper *fixture() const { return m_helper.get(); }
    QString configFolder() const { return m_configDir.path(); }

private:
    QTemporaryDir m_configDir;
    std::unique_ptr<VelkaroApplication> m_application;
    std::unique_ptr<FixtureProject> m_project;
    std::unique_ptr<ContextObjects> m_objects;
    std::unique_ptr<FixtureHelper> m_helper;
    std::unique_ptr<DesktopStandIn> m_desktop;
    std::unique_ptr<TestDocuments> m_documents;
    std::unique_ptr<DesktopDrag> m_drag;
    std::unique_ptr<QmlWarningLog> m_warnings;
    std::unique_ptr<SteppedIncubation> m_incubation;
};
