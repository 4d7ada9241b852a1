#include "steppedincubation.h"

#include <QQmlEngine>

SteppedIncubation::SteppedIncubation(QObject *parent)
    : QObject(parent)
{
}

SteppedIncubation::~SteppedIncubation()
{
    release();
}

bool SteppedIncubation::hold(QObject *inEngineOf)
{
    QQmlEngine *engine = inEngineOf ? qmlEngine(inEngineOf) : nullptr;
    if (!engine)
        return false;
    if (m_engine == engine)
        return true;
    release();
    m_engine = engine;
    m_previous = engine->incubationController();
    engine->setIncubationController(&m_controller);
    return true;
}

int SteppedIncubation::step()
{
    // A limit of no time stops the creation at its first point where it may stop.
    m_controller.incubateFor(0);
    return m_controller.incubatingObjectCount();
}

void SteppedIncubation::release()
{
    if (!m_engine)
        return;
    // The window's controller hears only of counts that change after it is back: nothing
    // may be left waiting for it.
    while (m_controller.incubatingObjectCount() > 0)
        m_controller.incubateFor(1000);
    m_engine->setIncubationController(m_previous);
    m_engine = nullptr;
    m_previous = nullptr;
}
