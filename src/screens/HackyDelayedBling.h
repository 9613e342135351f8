#pragma once
#include "engine/core/GameObject.h"

// A one-shot cue of the home scene: the master collection sound, some seconds after it starts.
class HackyDelayedBling : public engine::Behaviour {
public:
    float delayTime = 6.0f;

    template <class F> static void fields(F& f) { f("delayTime", &HackyDelayedBling::delayTime); }

    void start() override;

private:
    engine::Routine bling();
};
