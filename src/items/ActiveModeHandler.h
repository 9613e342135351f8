#pragma once
#include "engine/core/GameObject.h"

// The mode controller that is active, as the zones see it (play sets it when a mode becomes the
// active one). A zone that becomes active takes it as handler when it implements the zone's
// interface; otherwise the zone keeps the handler it had.
struct ActiveModeHandler {
    static inline engine::Ref<engine::Behaviour> mode;

    template <class Interface> static void adoptInto(engine::Ref<Interface>& handler) {
        if (auto* wanted = dynamic_cast<Interface*>(mode.get()))
            handler = wanted;
    }
};
