#pragma once
#include "engine/core/GameObject.h"

// Deactivates its object a set time after it was enabled (or after the last playFor), unless stopped.
class DisableFuse : public engine::Behaviour {
public:
    float defaultFuse = 1.0f;
    float stopAt = 0.0f;
    bool manuallyStopped = false;

    template <class F> static void fields(F& f) { f("defaultFuse", &DisableFuse::defaultFuse); }

    void onEnable() override { playFor(defaultFuse); }
    void playFor(float seconds);
    void stopFuse();

private:
    engine::Routine fuse();
};
