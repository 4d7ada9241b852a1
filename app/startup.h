#pragma once

#include <QString>
#include <QUrl>

class VelkaroApplication;

// The program's start-up, in steps that the tests and the QML test harness reuse. run()
// performs them all in order; the registration steps may be called before any engine
// exists, each once per process.
namespace Startup {

// Step 2: the meta types needed before the application object exists.
void registerEarlyMetaTypes();
// Step 3: the scene-graph back end chosen when the program was built.
void selectSceneGraph();
// Steps 5-6: widget style, organisation and application names, version.
void configureApplication();
// Step 7: the project store's ten shared list models.
void createSharedModels();
// Step 8.
void applyLoggingRules();
QString loggingRules();
// Steps 9-10: the bundled fonts, and "Lato" as the application font with or without them.
void registerFonts();
// Step 11.
void registerModelMetaTypes();
// Step 12: the types of the QML module "Velkaro".
void registerQmlTypes();

// Steps 13-18: makes and publishes the context objects, loads the root document and runs
// the event loop; then closes the project and takes everything down again. A root
// document that fails to load is logged with its errors and ends the session at once
// with a failure code. Returns the event loop's result otherwise.
int runSession(VelkaroApplication &application, const QUrl &rootDocument);

// The whole program.
int run(int &argc, char **argv);

} // namespace Startup
