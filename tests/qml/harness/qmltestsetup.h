#pragma once

#include "qmltestenvironment.h"

#include <QObject>

class QQmlEngine;

// The set-up object of the QML test runner: the environment is made before the runner
// makes its application object, so the runner uses ours.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public:
    QmlTestSetup();

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    QmlTestEnvironment m_environment;
};
