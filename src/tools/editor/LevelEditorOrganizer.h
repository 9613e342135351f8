#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelLayoutStyle.h"

class LevelItem;
class LevelLayoutDelegate;
class ObstacleCatalog;

// Stands in for the level layout model in the editor scene, where the level items are the direct
// children of this object, placed by hand: it lays them out with the strategy of its style and
// answers the item queries of modes and items in the children's order.
class LevelEditorOrganizer : public engine::Behaviour, public ILevelItemManager {
public:
    // The organiser the item queries fall back to: the last one created.
    static inline engine::Ref<LevelEditorOrganizer> Instance;

    LevelLayoutStyle layoutStyle = LevelLayoutStyle::StackVertical;
    LevelLayoutStyle lastLayoutStyle = LevelLayoutStyle::StackVertical;
    std::shared_ptr<LevelLayoutDelegate> layout;
    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
    std::vector<LevelItem*> activeItems;

    template <class F> static void fields(F& f) {
        f("layoutStyle", &LevelEditorOrganizer::layoutStyle);
        f("catalogs", &LevelEditorOrganizer::catalogs);
    }

    void awake() override;

    // Lays the children out in order; the first end item moves behind every other child.
    void reflowLevel();
    // Keeps the strategy while the style is the one it was built for.
    void setupLayoutDelegate();
    bool forceSavePos() const;
    // Disables and re-enables every 2D collider below the object so that physics takes up where it
    // now stands.
    static void updateChildren(engine::GameObject* obj);

    Collectible* getNextSwitcher(LevelItem* after) override;
    const std::vector<LevelItem*>& getAllItems() override;
    LevelItem* getNextItem(LevelItem* after) override;
    LevelItem* getPrevItem(LevelItem* after) override;
    bool layoutBottomPivot(LevelItem* forItem) const override;

private:
    // The child position holding the item, or -1.
    int childIndexOf(const LevelItem* item) const;
    LevelItem* itemAt(int childIndex) const;
};
