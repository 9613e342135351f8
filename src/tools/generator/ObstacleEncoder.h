#pragma once
#include <string>
#include <vector>

namespace ProceduralGeneration::Obstacle {

// Hands out the one-character codes that stand for obstacles in a level's code string.
class ObstacleEncoder {
public:
    std::vector<std::u16string> usedStringEncodings;
    int offset = 170;

    // The code of input (its value plus the offset). A code handed out before is refused: logged,
    // and answered empty, so that no two obstacles share a character.
    std::u16string getUniqueStringEncodingFromInt(int input);
};

} // namespace ProceduralGeneration::Obstacle
