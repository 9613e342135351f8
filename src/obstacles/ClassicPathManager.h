#pragma once
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"

// The path tween driver: while path obstacles are registered it advances the tweening package's
// manually updated tweens at a fixed, lower rate than the frame rate, and starts and stops that loop
// with runs. Its tweens carry its own id, so stopping completes and kills only them, never the
// interface's tweens or the advert retry timer.
class ClassicPathManager : public engine::Behaviour {
public:
    static constexpr const char* kTweenId = "ClassicPathManager";

    static inline engine::Ref<ClassicPathManager> Singleton;

    int initialFPS = 30;
    float responseTime = 0.033f;
    int pathObstacleCount = 0;
    bool isManualUpdating = false;
    engine::TweenParams tParams;
    float exposedElapsedTime = 0.0f;
    float exposedResponseTime = 0.0f;
    float exposedThreads = 0.0f;

    template <class F> static void fields(F&) {}

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void IncrementPathObstacleCount();
    void DecrementPathObstacleCount();
    void StartManualUpdate();
    void Resume() { StartManualUpdate(); }
    void StopManualUpdate();
    void Pause() { StopManualUpdate(); }
    const engine::TweenParams& GetParams() const { return tParams; }
    void UpdateResponseTime(int fps);
    void OnGameStart() { StartManualUpdate(); }
    void OnLevelEnd() { StopManualUpdate(); }

private:
    // One turn of the loop: advances the manual tweens once responseTime has passed since its wait
    // began. A stop keeps that start, so a restart advances at once over the whole interrupted wait.
    void TweenManualUpdateLoop();

    float mWaitStart = 0.0f;
    bool mWaitStarted = false;
};
