#pragma once
#include <cstdint>
#include <string>

// The tier enumeration of the mode table, apart from the table itself so that the application model
// can hold the active tier without depending on the table (which depends on the application model).
struct GameModeModelTypes {
    // Tier of a level.
    enum class LevelDifficulty : int32_t {
        None = -1,
        Easy = 0,
        Medium = 1,
        Hard = 2,
        Secret = 3,
        Endless = 4,
        Bonus = 5,
        BeyondLast = 99,
    };

    // The tier's enumeration name ("Easy", "BeyondLast"), as save keys and log lines spell it; the number
    // for a value outside the enumeration.
    static std::string difficultyName(LevelDifficulty tier) {
        switch (tier) {
        case LevelDifficulty::None:
            return "None";
        case LevelDifficulty::Easy:
            return "Easy";
        case LevelDifficulty::Medium:
            return "Medium";
        case LevelDifficulty::Hard:
            return "Hard";
        case LevelDifficulty::Secret:
            return "Secret";
        case LevelDifficulty::Endless:
            return "Endless";
        case LevelDifficulty::Bonus:
            return "Bonus";
        case LevelDifficulty::BeyondLast:
            return "BeyondLast";
        }
        return std::to_string(static_cast<int>(tier));
    }
};
