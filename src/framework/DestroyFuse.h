#pragma once
#include "engine/core/GameObject.h"

// Destroys its object a set time after it was enabled (or after the last playFor).
class DestroyFuse : public engine::Behaviour {
public:
    float defaultFuse = 1.0f;
    // Time since the scene was loaded at which the object goes; every running fuse reads it.
    float stopAt = 0.0f;

    template <class F> static void fields(F& f) { f("defaultFuse", &DestroyFuse::defaultFuse); }

    void onEnable() override { playFor(defaultFuse); }
    void playFor(float seconds);

private:
    engine::Routine fuse();
};
