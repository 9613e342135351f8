#pragma once
#include <cstdint>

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
};
