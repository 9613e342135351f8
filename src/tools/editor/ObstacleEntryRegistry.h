#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

// One obstacle of the optimisation scenes: its template converted to the culling layout and the
// unconverted one it came from (absent for entries made from a catalogue).
struct ObstacleEntry {
    std::string name;
    engine::Ref<engine::GameObject> newObstacle;
    engine::Ref<engine::GameObject> originalObstacle;

    template <class F> static void fields(F& f) {
        f("name", &ObstacleEntry::name);
        f("newObstacle", &ObstacleEntry::newObstacle);
        f("originalObstacle", &ObstacleEntry::originalObstacle);
    }
};

// A named list of obstacles; the optimiser finds its registry by ModeName.
struct ObstacleEntryRegistry {
    std::string ModeName;
    std::vector<ObstacleEntry> Registry;

    template <class F> static void fields(F& f) {
        f("ModeName", &ObstacleEntryRegistry::ModeName);
        f("Registry", &ObstacleEntryRegistry::Registry);
    }
};
