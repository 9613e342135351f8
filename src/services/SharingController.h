#pragma once
#include <string>

#include "engine/core/GameObject.h"

// The summary's share button: it shares the run's result with a screenshot.
class SharingController : public engine::Behaviour {
public:
    bool success = false;
    std::string modeName;
    int level = 0;
    bool endless = false;

    // Remembers the run's result for the share text.
    void setSummaryInfo(bool didWin, const std::string& mode, int displayLevel, bool isEndless) {
        success = didWin;
        modeName = mode;
        level = displayLevel;
        endless = isEndless;
    }
};
