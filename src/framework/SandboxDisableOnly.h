#pragma once
#include "engine/core/GameObject.h"

// Development-only objects: hidden at their first frame unless the build is a sandbox build.
class SandboxDisableOnly : public engine::Behaviour {
public:
    void start() override;
};
