#pragma once
#include <string>

class LevelItem;

// What the level layout model tells the game as it places and removes items.
class ILevelLayoutGameDelegate {
public:
    virtual ~ILevelLayoutGameDelegate() = default;
    virtual void endlessItemSpawned(LevelItem* item) = 0;
    virtual void endlessItemDespawned(LevelItem* item) = 0;
    virtual void endlessLevelReset() = 0;
    virtual void levelItemSpawned(LevelItem* item) = 0;
    // The level file could not be read at all (its error is logged): nothing of it can be played.
    virtual void levelFileUnreadable(const std::string& fileName) = 0;
};
