#pragma once
#include "engine/core/GameObject.h"

// Development-only objects: their object is destroyed when it starts in any build but a sandbox
// build, so nothing of it is left for a player to reach.
class SandboxOnly : public engine::Behaviour {
public:
    void start() override;
};
