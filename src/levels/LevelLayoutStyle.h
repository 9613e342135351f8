#pragma once
#include <cstdint>

// How a mode lays its level items out.
enum class LevelLayoutStyle : int32_t { StackVertical = 0 };
