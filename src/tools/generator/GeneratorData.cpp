/*
 * Turns modes and difficulties into their text and mode text back into a mode. Both name tables
 * are indexed by enum value, so their order must follow the enums.
 */
#include "tools/generator/GeneratorData.h"

#include <array>

namespace ProceduralGeneration {

namespace {
// Entry 21 is "Block2" because ModeName::Block2 is 21; a name moved or inserted here would rename
// every mode after it.
constexpr std::array<const char*, 34> kModeNames = {
    "Classic", "Tavora",  "Launch",    "Block",  "Rebound",  "Compass", "Star",   "LED",       "Ocean",
    "Goal",    "Magma",   "Fireworks", "Castle", "Bee",      "Track",   "Clock",  "Escape",    "Halloween",
    "Kite",    "Sled",    "Holiday",   "Block2", "FlipFlop", "Invader", "Lucky",  "DeepOcean", "Freedom",
    "Run",     "Dungeon", "Firefly",   "Ghost",  "MiniGolf", "Ski",     "Galaxy",
};
constexpr std::array<const char*, kDifficultyCount> kDifficultyNames = {"Easy",   "Medium", "Hard",
                                                                        "Expert", "Insane", "Imaginary"};
} // namespace

const char* modeNameText(ModeName name) {
    // A negative value becomes a huge unsigned index, so the one bound check covers both ends and
    // gives "?".
    const auto i = static_cast<size_t>(name);
    return i < kModeNames.size() ? kModeNames[i] : "?";
}

std::optional<ModeName> modeNameFromText(const std::string& text) {
    for (size_t i = 0; i < kModeNames.size(); ++i)
        if (text == kModeNames[i])
            return static_cast<ModeName>(i);
    return std::nullopt;
}

const char* difficultyText(Difficulty difficulty) {
    const auto i = static_cast<size_t>(difficulty);
    return i < kDifficultyNames.size() ? kDifficultyNames[i] : "?";
}

} // namespace ProceduralGeneration
