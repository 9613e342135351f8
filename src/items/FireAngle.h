#pragma once
#include <cstdint>

// The edge of the view a spawner fires from.
enum class FireAngle : int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3, Random = 4 };
