// The runner of the QML tests. Each test file gets its own engine with the program's
// types, the context objects on a fresh copy of the fixture project, and the stand-in
// dialogs; `-input <folder>` picks the folder of tst_*.qml files to run.

#include "qmltestsetup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(velkaro_qml, QmlTestSetup)
