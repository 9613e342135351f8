#pragma once
#include <string>

#include "engine/core/Component.h"

// Closes each frame's profile: at the very end of every frame it snaps the profiler label, when one
// is set.
class LastScriptToRun : public engine::Behaviour {
public:
    static inline std::string profileEndFrame;

    void start() override;

private:
    engine::Routine snapAtFrameEnd();
};
