#include "deferredsignals.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace {

using Emissions = std::vector<std::function<void()>>;

// One entry per open step of the calling thread, innermost last.
thread_local std::vector<Emissions> openSteps;

} // namespace

void DeferredSignals::post(std::function<void()> emission)
{
    if (!emission)
        return;
    if (openSteps.empty()) {
        emission();
        return;
    }
    openSteps.back().push_back(std::move(emission));
}

void DeferredSignals::beginStep()
{
    openSteps.emplace_back();
}

void DeferredSignals::commitStep()
{
    if (openSteps.empty()) {
        qWarning("DeferredSignals::commitStep: no open step");
        return;
    }
    Emissions emissions = std::move(openSteps.back());
    openSteps.pop_back();
    if (!openSteps.empty()) {
        Emissions &outer = openSteps.back();
        outer.insert(outer.end(), std::make_move_iterator(emissions.begin()),
                     std::make_move_iterator(emissions.end()));
        return;
    }
    // The step is off the list before anything runs: a directly connected slot that
    // writes again is then announced at once (or within a step of its own), never
    // appended to the list being run.
    for (const std::function<void()> &emission : emissions)
        emission();
}

void DeferredSignals::discardStep()
{
    if (openSteps.empty()) {
        qWarning("DeferredSignals::discardStep: no open step");
        return;
    }
    openSteps.pop_back();
}

bool DeferredSignals::inStep()
{
    return !openSteps.empty();
}
