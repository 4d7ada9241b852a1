/*
 * Builds the environment when the QML test runner creates this set-up object and prepares each
 * engine the runner announces; a failure in either step ends the whole run through qFatal.
 */
#include "qmltestsetup.h"

#include <QtGlobal>

QmlTestSetup::QmlTestSetup()
{
    if (!m_environment.start())
        qFatal("The QML test environment could not be set up");
}

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    if (!m_environment.prepare(engine))
        qFatal("The fixture project could not be opened for the QML tests");
}
