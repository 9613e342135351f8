#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"

// A zone that hands the running mode a named event with a number when the ball enters it.
class TriggerModeEvent : public engine::Behaviour {
public:
    std::string eventName;
    int32_t eventValue = 0;

    template <class F> static void fields(F& f) {
        f("eventName", &TriggerModeEvent::eventName);
        f("eventValue", &TriggerModeEvent::eventValue);
    }
};
