#pragma once
#include "engine/core/GameObject.h"

// The game's pooled visual effects. Only the custom-template effects exist so far: obstacles warm a
// pool of their burst effect and take active instances from it.
class FX {
public:
    // Makes sure the effects pool holds at least count idle instances of the template.
    static void warmupCustom(const engine::GameObject* prefab, int count);
    // An active pooled instance of the template, placed where the caller then puts it; none without one.
    static engine::GameObject* spawnCustom(const engine::GameObject* prefab);
};
