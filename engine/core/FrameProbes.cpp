/*
 * Times a frame and its phases in one process-wide state. beginFrame clears the current record,
 * begin and end add phase spans to it, and endFrame stamps the total, copies the record to the
 * last one and passes that to the listener. Outside an enabled, open frame the probes do nothing.
 */
#include "engine/core/FrameProbes.h"

#include <chrono>

#include "engine/core/Time.h"

namespace engine {

namespace {

struct ProbeState {
    bool enabled = false;
    bool inFrame = false;
    double frameStart = 0.0;
    std::array<double, FrameProbes::PhaseCount> openedAt{};
    std::array<int, FrameProbes::PhaseCount> depth{};
    FrameProbes::Frame current;
    FrameProbes::Frame last;
    std::function<void(const FrameProbes::Frame&)> listener;
    std::function<double()> clock;
};

ProbeState& probes() {
    static ProbeState s;
    return s;
}

double now() {
    ProbeState& s = probes();
    if (s.clock)
        return s.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void FrameProbes::setEnabled(bool enabled) {
    ProbeState& s = probes();
    s.enabled = enabled;
    // Switching mid-frame abandons the open frame, so its endFrame reports nothing.
    s.inFrame = false;
    s.depth.fill(0);
}

bool FrameProbes::enabled() {
    return probes().enabled;
}

void FrameProbes::beginFrame() {
    ProbeState& s = probes();
    if (!s.enabled)
        return;
    s.current = {};
    s.current.index = Time::frameCount();
    s.depth.fill(0);
    s.inFrame = true;
    // Read last, so the resetting above is not counted in the total.
    s.frameStart = now();
}

void FrameProbes::endFrame() {
    ProbeState& s = probes();
    if (!s.enabled || !s.inFrame)
        return;
    s.inFrame = false;
    s.current.total = now() - s.frameStart;
    // Copied before the listener runs, so lastFrame() already gives this frame inside it.
    s.last = s.current;
    if (s.listener)
        s.listener(s.last);
}

void FrameProbes::begin(Phase phase) {
    ProbeState& s = probes();
    if (!s.enabled || !s.inFrame)
        return;
    // Only the outermost begin reads the clock: opened at 1.0 and again at 2.0, closed at 3.0 and
    // 5.0, the phase gains 4.0 seconds.
    if (s.depth[phase]++ == 0)
        s.openedAt[phase] = now();
}

void FrameProbes::end(Phase phase) {
    ProbeState& s = probes();
    // Depth is zero when the matching begin came before this frame, so a stray end is dropped
    // instead of taking the depth below zero.
    if (!s.enabled || !s.inFrame || s.depth[phase] == 0)
        return;
    if (--s.depth[phase] == 0)
        s.current.phases[phase] += now() - s.openedAt[phase];
}

void FrameProbes::countPhysicsStep() {
    ProbeState& s = probes();
    if (s.enabled && s.inFrame)
        ++s.current.physicsSteps;
}

const FrameProbes::Frame& FrameProbes::lastFrame() {
    return probes().last;
}

void FrameProbes::setFrameListener(std::function<void(const Frame&)> listener) {
    probes().listener = std::move(listener);
}

std::string_view FrameProbes::phaseName(Phase phase) {
    switch (phase) {
    case Physics:
        return "physics";
    case Update:
        return "update";
    case LateUpdate:
        return "late_update";
    case Render:
        return "render";
    case PhaseCount:
        break;
    }
    return "?";
}

void FrameProbes::setClock(std::function<double()> clock) {
    probes().clock = std::move(clock);
}

} // namespace engine
