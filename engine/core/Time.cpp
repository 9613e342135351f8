/*
 * Keeps the game's clocks as static state: one moved by frames, one by physics steps. beginFrame
 * feeds the scaled frame delta into an accumulator, and takeFixedStep then draws fixed slices from
 * it until it returns false. Pair each true result with endFixedStep, or deltaTime and time go on
 * answering with the fixed clock.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {
auto sStart = std::chrono::steady_clock::now();
}

float Time::deltaTime() {
    return sInFixed ? sFixedDelta : sDelta;
}

float Time::time() {
    return static_cast<float>(sInFixed ? sFixedTime : sTime);
}

double Time::realtimeSinceStartupAsDouble() {
    if (sSimulatedRealtimeOn)
        return sSimulatedRealtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - sStart).count();
}

float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}

void Time::reset() {
    sDelta = sUnscaledDelta = 0.0f;
    sFixedDelta = 0.02f;
    sTimeScale = 1.0f;
    sMaxDelta = 0.3333333f;
    sTime = sFixedTime = sUnscaledTime = sAccumulator = sLevelLoadTime = sSimulatedRealtime = 0.0;
    sFrameCount = sStepCount = 0;
    sInFixed = false;
    sTargetFrameRate = 60;
    sStart = std::chrono::steady_clock::now();
}

void Time::beginFrame(float rawDelta) {
    rawDelta = std::max(0.0f, rawDelta);
    float capped = std::min(rawDelta, sMaxDelta);
    ++sFrameCount;
    sUnscaledDelta = capped;
    sDelta = capped * sTimeScale;
    sTime += sDelta;
    sUnscaledTime += capped;
    // Takes the delta before the cap, unlike the clocks above.
    sSimulatedRealtime += rawDelta;
    sAccumulator += sDelta;
    sStepsThisFrame = 0;
}

bool Time::takeFixedStep() {
    // With a 0.02 step, a 0.05 s frame gives two steps and leaves 0.01 for the next.
    if (sAccumulator + kSlack < sFixedDelta)
        return false;
    // Never more steps than fit the capped frame, so a slow frame cannot spiral.
    if (sStepsThisFrame >= static_cast<int>(sMaxDelta / sFixedDelta) + 1) {
        // The defaults allow 17 steps; the backlog beyond them is dropped, not carried over.
        sAccumulator = 0.0;
        return false;
    }
    sAccumulator -= sFixedDelta;
    if (sAccumulator < 0.0)
        sAccumulator = 0.0;
    sFixedTime += sFixedDelta;
    ++sStepCount;
    ++sStepsThisFrame;
    sInFixed = true;
    return true;
}

void Time::endFixedStep() {
    sInFixed = false;
}

} // namespace engine
