#pragma once

class LevelItem;

// What the level layout model tells the game as it places and removes items.
class ILevelLayoutGameDelegate {
public:
    virtual ~ILevelLayoutGameDelegate() = default;
    virtual void endlessItemSpawned(LevelItem* item) = 0;
    virtual void endlessItemDespawned(LevelItem* item) = 0;
    virtual void endlessLevelReset() = 0;
    virtual void levelItemSpawned(LevelItem* item) = 0;
};
