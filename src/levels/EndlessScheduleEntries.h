#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

// A row of an endless star schedule: the template to drop every `starModulus` stars, `repeats` times
// per run.
struct EndlessStarScheduleEntry {
    int32_t starModulus = 0;
    engine::Ref<engine::GameObject> prefab;
    int32_t repeats = 0;
    int32_t remaining = 0;

    template <class F> static void fields(F& f) {
        f("starModulus", &EndlessStarScheduleEntry::starModulus);
        f("prefab", &EndlessStarScheduleEntry::prefab);
        f("repeats", &EndlessStarScheduleEntry::repeats);
        f("remaining", &EndlessStarScheduleEntry::remaining);
    }

    void refresh() { remaining = repeats; }
    // Uses up one repeat when one is left.
    bool canSpawn();
};

// A row of an endless obstacle schedule: its templates may be placed once the reader found both
// moduli met, `repeats` times per run.
struct EndlessObstacleScheduleEntry {
    int32_t obstacleStarModulus = 0;
    int32_t obstacleItemModulus = 0;
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    int32_t repeats = 0;
    int32_t remaining = 0;
    bool starModMetOrExceeded = false;
    bool itemModMetOrExceeded = false;

    template <class F> static void fields(F& f) {
        f("obstacleStarModulus", &EndlessObstacleScheduleEntry::obstacleStarModulus);
        f("obstacleItemModulus", &EndlessObstacleScheduleEntry::obstacleItemModulus);
        f("prefabs", &EndlessObstacleScheduleEntry::prefabs);
        f("repeats", &EndlessObstacleScheduleEntry::repeats);
        f("remaining", &EndlessObstacleScheduleEntry::remaining);
    }

    void refresh();
    // Uses up one repeat only when both moduli are met and one is left.
    bool canSpawn();
};
