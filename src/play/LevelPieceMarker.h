#pragma once
#include <string>

// The mark a level's own piece (Dungeon's key and chest, Lucky's clover leaf and full clover, Ghost's
// star) leaves in the active mode's progress once collected: the piece's kind and the display level.
class LevelPieceMarker {
public:
    // "<piece><display level>", such as "key12".
    static std::string name(const std::string& piece, int displayLevel);
    // Whether the piece of that display level was collected in an earlier run.
    static bool isCollected(const std::string& piece, int displayLevel);
};
