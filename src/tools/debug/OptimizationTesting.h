#pragma once
#include "engine/core/Component.h"

// Sets the engine's loading settings for the scene it sits in, to try them out on a device.
class OptimizationTesting : public engine::Behaviour {
public:
    template <class F> static void fields(F&) {}

    void awake() override;
};
