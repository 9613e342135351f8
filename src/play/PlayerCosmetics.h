#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Color.h"

class ColorBall;

// What play needs of the player's chosen cosmetics. The catalogues above play answer these while
// one of them is in the scene; without them play keeps its standard ball and palette.
struct PlayerCosmetics {
    // Dresses a new player ball in the chosen skin and trail.
    static inline std::function<void(ColorBall*)> dressBall;
    // Whether the ball catalogue holds a ball of this id.
    static inline std::function<bool(const std::string&)> knowsBall;
    // Blue, gold, pink and purple of the chosen scheme; none keeps the standard palette.
    static inline std::function<std::optional<std::array<engine::Color, 4>>()> colorScheme;
    // The background of play that goes with the chosen scheme.
    static inline std::function<engine::Color()> backgroundColor;
};
