#pragma once
#include "framework/ColorModel.h"
#include "framework/Event.h"

// The hub of the tutorial notifications. The built-in handlers come first, so tutorialRunning is
// already up to date when the other handlers run.
class TutorialHelper {
public:
    static inline bool tutorialRunning = false;

    static Event<> OnTutorialLaunch;
    static Event<> OnTutorialComplete;
    // The ball's colour type was set to this preset.
    static Event<ColorModel::Preset> OnColorChange;
};
