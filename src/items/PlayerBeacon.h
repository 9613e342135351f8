#pragma once
#include "engine/core/GameObject.h"

// Marks the player's ball for the proximity culling, which follows the object that carries it. Only
// one exists at a time: a second one removes itself.
class PlayerBeacon : public engine::Behaviour {
public:
    static inline engine::Ref<PlayerBeacon> Singleton;

    void awake() override;
};
