#pragma once
#include <cstdint>

// How a mode lays its level items out. The numbers are stored in mode templates; styles of layouts
// not built yet have no name here.
enum class LevelLayoutStyle : int32_t {
    StackVertical = 0,
    StackVerticalMultipath = 5,
    StackVerticalInverted = 7,
    Escape = 8,
    StackVerticalNoGap = 9,
    StackVerticalConstantMotion = 13,
    StackVerticalMultipathInverted = 14,
    StackVerticalConstantMotionInverted = 15,
    StackVerticalConstantMotionInvertedNoSwitch = 17,
    StackVerticalConstantMotionMultipath = 18,
};
