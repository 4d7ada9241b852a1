#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>

class QQmlEngine;

// The context property "incubation" of the QML tests: holds what an engine creates in the
// background (a dialog host's asynchronous loads) until the test runs it one step at a
// time, so that a test can type between two steps of a creation, as a user does while a
// starved machine creates a dialog over many frames.
class SteppedIncubation : public QObject
{
    Q_OBJECT

public:
    explicit SteppedIncubation(QObject *parent = nullptr);
    ~SteppedIncubation() override;

    // From now on the engine that created the object runs its background creations only
    // when stepped. False when the object has no engine.
    Q_INVOKABLE bool hold(QObject *inEngineOf);
    // Runs the smallest step of the waiting creations the engine can make (one binding, one
    // completion handler); how many creations still wait after it.
    Q_INVOKABLE int step();
    // Finishes what waits and hands the background creations back to the engine's own
    // controller (the window's, which runs them between frames).
    Q_INVOKABLE void release();

private:
    // Runs nothing on its own: only step() and release() make the creations go on.
    class Controller : public QQmlIncubationController
    {
    };

    Controller m_controller;
    QPointer<QQmlEngine> m_engine;
    QQmlIncubationController *m_previous = nullptr;
};
