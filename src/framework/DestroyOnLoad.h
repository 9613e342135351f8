#pragma once
#include "engine/core/GameObject.h"

// Removes an object that only exists for the designers (a marker in a scene or template) at load.
class DestroyOnLoad : public engine::Behaviour {
public:
    bool deactivateOnly = false;

    template <class F> static void fields(F& f) { f("deactivateOnly", &DestroyOnLoad::deactivateOnly); }

    void awake() override;
};
