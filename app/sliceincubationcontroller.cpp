#include "sliceincubationcontroller.h"

namespace {
// Long enough for a few circles at a time, short enough that a click waits unnoticed.
constexpr int sliceMs = 30;
} // namespace

SliceIncubationController::SliceIncubationController(QObject *parent)
    : QObject(parent)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &SliceIncubationController::incubateSlice);
}

void SliceIncubationController::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_next.isActive())
        m_next.start();
}

void SliceIncubationController::incubateSlice()
{
    incubateFor(sliceMs);
    // The zero timer comes after the events already posted: input and frames go between slices.
    if (incubatingObjectCount() > 0)
        m_next.start();
}
