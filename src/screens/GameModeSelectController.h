#pragma once
#include <optional>

#include "framework/AppModel.h"

// The mode list screens. A game scene going back asks the next one to open a mode at a level.
class GameModeSelectController {
public:
    struct Jump {
        AppModel::Mode mode;
        int level;
    };
    // The jump the next mode list screen takes when it opens.
    static inline std::optional<Jump> pendingJump;

    static void requestJumpTo(AppModel::Mode mode, int level) { pendingJump = Jump{mode, level}; }
};
