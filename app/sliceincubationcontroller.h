#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

// Makes the objects of asynchronous loaders (the canvas's circles, the sources list) in
// slices of the GUI thread's time between events, without asking for a frame each time.
// The window's own controller makes them only while the scene is rendered, a few
// milliseconds a frame: on a large project the main screen then filled in over more than a
// second of frames rendered for nothing. A slice stays short, so input is still answered
// while the objects are made.
class SliceIncubationController : public QObject, public QQmlIncubationController
{
public:
    explicit SliceIncubationController(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void incubateSlice();

    QTimer m_next;
};
