#pragma once
#include <vector>

#include "engine/core/Object.h"

class Collectible;
class LevelItem;

// What modes and level items ask about the placed items of a level: the layout model in the game
// scene, or the editor's organiser in a scene where a designer places the items by hand.
class ILevelItemManager {
public:
    virtual ~ILevelItemManager() = default;

    virtual Collectible* getNextSwitcher(LevelItem* after) = 0;
    virtual const std::vector<LevelItem*>& getAllItems() = 0;
    virtual LevelItem* getNextItem(LevelItem* after) = 0;
    virtual LevelItem* getPrevItem(LevelItem* after) = 0;
    virtual bool layoutBottomPivot(LevelItem* forItem) const = 0;

    // The editor's organiser sets itself here; it answers only where no layout model exists.
    static inline engine::Ref<ILevelItemManager> editorFallback;

    // The layout model when there is one, else the editor's organiser; none elsewhere.
    static ILevelItemManager* current();
};
