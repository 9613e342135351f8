#pragma once
#include <cstdint>

// How a mode lays its level items out. The numbers are stored in mode templates and in the level
// editor's scene; the editor's organiser makes each style's layout delegate.
enum class LevelLayoutStyle : int32_t {
    StackVertical = 0,
    Launch = 1,
    Grid = 2,
    Gravity = 3,
    Ocean = 4,
    StackVerticalMultipath = 5,
    Line = 6,
    StackVerticalInverted = 7,
    Escape = 8,
    StackVerticalNoGap = 9,
    StackHorizontal = 10,
    StackHorizontalMultipath = 11,
    OceanInverted = 12,
    StackVerticalConstantMotion = 13,
    StackVerticalMultipathInverted = 14,
    StackVerticalConstantMotionInverted = 15,
    LaunchMultipath = 16,
    StackVerticalConstantMotionInvertedNoSwitch = 17,
    StackVerticalConstantMotionMultipath = 18,
};
