#pragma once
#include <cstdint>

namespace engine {

// Frame and physics-step time, advanced by the player loop. During a physics step deltaTime() answers
// the fixed delta and time() the fixed time, as game code written for fixedUpdate expects.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime() { return sUnscaledDelta; }
    static float fixedDeltaTime() { return sFixedDelta; }
    static void setFixedDeltaTime(float dt) { sFixedDelta = dt > 0.0001f ? dt : 0.0001f; }
    static float fixedUnscaledDeltaTime() { return sFixedDelta; }
    static float time();
    static float fixedTime() { return static_cast<float>(sFixedTime); }
    static float unscaledTime() { return static_cast<float>(sUnscaledTime); }
    static float timeScale() { return sTimeScale; }
    static void setTimeScale(float s) { sTimeScale = s < 0.0f ? 0.0f : s; }
    static float maximumDeltaTime() { return sMaxDelta; }
    static void setMaximumDeltaTime(float v) { sMaxDelta = v; }
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad() { return static_cast<float>(sTime - sLevelLoadTime); }
    static uint64_t frameCount() { return sFrameCount; }
    static uint64_t fixedStepCount() { return sStepCount; }
    static bool inFixedTimeStep() { return sInFixed; }
    static int targetFrameRate() { return sTargetFrameRate; }
    static void setTargetFrameRate(int fps) { sTargetFrameRate = fps; }
    // Float deltas that add up to a duration fall a hair short of it (60 frames of 1/60 s make
    // 0.9999997 s): the physics step, tweens, delayed sounds and fades all count a time as reached
    // within this many seconds of it.
    static constexpr float kSlack = 1e-5f;

    // The player loop's side.
    static void reset();
    static void beginFrame(float rawDelta);
    static bool takeFixedStep();
    static void endFixedStep();
    static void markLevelLoaded() { sLevelLoadTime = sTime; }
    // Headless runs advance real time by the frame deltas, so the same input gives the same run.
    static void setSimulatedRealtime(bool simulated) { sSimulatedRealtimeOn = simulated; }
    static double scaledTimeAsDouble() { return sTime; }

private:
    static inline float sDelta = 0.0f;
    static inline float sUnscaledDelta = 0.0f;
    static inline float sFixedDelta = 0.02f;
    static inline float sTimeScale = 1.0f;
    static inline float sMaxDelta = 0.3333333f;
    static inline double sTime = 0.0;
    static inline double sFixedTime = 0.0;
    static inline double sUnscaledTime = 0.0;
    static inline double sAccumulator = 0.0;
    static inline double sLevelLoadTime = 0.0;
    static inline double sSimulatedRealtime = 0.0;
    static inline bool sSimulatedRealtimeOn = true;
    static inline uint64_t sFrameCount = 0;
    static inline uint64_t sStepCount = 0;
    static inline bool sInFixed = false;
    static inline int sTargetFrameRate = 60;
    static inline int sStepsThisFrame = 0;
};

} // namespace engine
