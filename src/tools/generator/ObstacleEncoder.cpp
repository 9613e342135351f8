/*
 * Turns an obstacle number into a one-character string by adding an offset, and remembers the
 * strings handed out so that a repeat is refused.
 */
#include "tools/generator/ObstacleEncoder.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ProceduralGeneration::Obstacle {

// With the default offset of 170, input 5 gives code 175, and inputs from -170 to 65365 fit.
// Either failure returns an empty string and records nothing.
std::u16string ObstacleEncoder::getUniqueStringEncodingFromInt(int input) {
    const int value = input + offset;
    // Checked before the cast, which would otherwise wrap the value onto another obstacle's
    // character.
    if (value < 0 || value > 0xFFFF) {
        engine::Log::error("Can't encode obstacle " + std::to_string(input) + ": its code " +
                           std::to_string(value) + " is not a 16-bit character");
        return {};
    }
    const std::u16string code(1, static_cast<char16_t>(value));
    if (std::find(usedStringEncodings.begin(), usedStringEncodings.end(), code) !=
        usedStringEncodings.end()) {
        engine::Log::error("Can't use duplicated string encoding for input :" + std::to_string(value) +
                           " String encoding needs to be unique. Either input was the same, or we need a new "
                           "encoding.");
        return {};
    }
    usedStringEncodings.push_back(code);
    return code;
}

} // namespace ProceduralGeneration::Obstacle
