#pragma once
#include <array>
#include <functional>
#include <optional>

#include "engine/math/Color.h"

// What play needs of the player's chosen colour scheme. The scheme catalogue above play answers these
// while it is in the scene; without it play keeps its standard palette.
struct PlayerCosmetics {
    // Blue, gold, pink and purple of the chosen scheme; none keeps the standard palette.
    static inline std::function<std::optional<std::array<engine::Color, 4>>()> colorScheme;
    // The background of play that goes with the chosen scheme.
    static inline std::function<engine::Color()> backgroundColor;
};
