/*
 * Counts registered path obstacles and, while there are some, advances the manually updated tweens
 * in steps of at least responseTime. Registering an obstacle or a game start begins the loop; the
 * count reaching zero, a level end or a disable stops it and finishes this manager's tweens. A
 * level end leaves the count alone, so the next game start resumes without new registrations.
 */
#include "obstacles/ClassicPathManager.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "framework/GameplayEvents.h"

ENGINE_REGISTER_COMPONENT(ClassicPathManager);

void ClassicPathManager::awake() {
    if (Singleton && Singleton.get() != this) {
        engine::destroy(this);
        return;
    }
    Singleton = this;
    tParams = engine::TweenParams{};
    tParams.ease = engine::Ease::Linear;
    tParams.update = engine::TweenUpdate::Manual;
    tParams.id = kTweenId;
    UpdateResponseTime(initialFPS);
}

void ClassicPathManager::onEnable() {
    GameplayEvents::OnGameStart.add<&ClassicPathManager::OnGameStart>(this);
    GameplayEvents::OnLevelEnd.add<&ClassicPathManager::OnLevelEnd>(this);
}

void ClassicPathManager::onDisable() {
    GameplayEvents::OnGameStart.remove<&ClassicPathManager::OnGameStart>(this);
    GameplayEvents::OnLevelEnd.remove<&ClassicPathManager::OnLevelEnd>(this);
    StopManualUpdate();
}

void ClassicPathManager::update() {
    if (isManualUpdating)
        TweenManualUpdateLoop();
}

void ClassicPathManager::TweenManualUpdateLoop() {
    const float now = engine::Time::time();
    if (!mWaitStarted) {
        mWaitStart = now;
        mWaitStarted = true;
    }
    // The tweens advance by the whole measured wait, not by responseTime: with 0.033 and frames of
    // 0.02 s, the second frame passes the test and advances them by 0.04, so no time is lost.
    if (now - mWaitStart < responseTime)
        return;
    const float elapsed = now - mWaitStart;
    engine::Tween::manualUpdate(elapsed, elapsed);
    exposedElapsedTime = elapsed;
    exposedResponseTime = responseTime;
    mWaitStart = now;
}

void ClassicPathManager::IncrementPathObstacleCount() {
    ++pathObstacleCount;
    if (pathObstacleCount > 0 && !isManualUpdating)
        StartManualUpdate();
}

void ClassicPathManager::DecrementPathObstacleCount() {
    // An unmatched decrement leaves the count at zero instead of taking it negative.
    if (pathObstacleCount <= 0) {
        StopManualUpdate();
        return;
    }
    if (--pathObstacleCount == 0)
        StopManualUpdate();
}

void ClassicPathManager::StartManualUpdate() {
    if (isManualUpdating || pathObstacleCount <= 0)
        return;
    isManualUpdating = true;
    TweenManualUpdateLoop();
}

void ClassicPathManager::StopManualUpdate() {
    if (!isManualUpdating)
        return;
    isManualUpdating = false;
    engine::Tween::completeById(kTweenId);
    engine::Tween::killById(kTweenId);
}

void ClassicPathManager::UpdateResponseTime(int fps) {
    // A rate of 0 or below keeps the current response time.
    if (fps <= 0)
        return;
    // Rounds to whole milliseconds: 30 gives 33.33 ms, stored as 0.033 s.
    const float ms = (1.0f / static_cast<float>(fps)) * 1000.0f;
    responseTime = std::nearbyint(ms) / 1000.0f;
}
