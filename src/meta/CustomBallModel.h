#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RunScoped.h"
#include "playerdata/Inventory.h"

namespace engine {
class Sprite;
}

// The catalogue of ball skins.
class CustomBallModel : public engine::Behaviour {
public:
    // One ball skin: its picture, the trail that follows the ball, the effect of each tap.
    struct BallItem {
        std::string itemID;
        std::shared_ptr<engine::Sprite> sprite;
        engine::Ref<engine::GameObject> trailPrefab;
        engine::Ref<engine::GameObject> storeTrailPrefab;
        // The trail takes the ball's colour.
        bool tintTrail = true;
        engine::Ref<engine::GameObject> tapFxPrefab;

        template <class F> static void fields(F& f) {
            f("itemID", &BallItem::itemID);
            f("sprite", &BallItem::sprite);
            f("trailPrefab", &BallItem::trailPrefab);
            f("storeTrailPrefab", &BallItem::storeTrailPrefab);
            f("tintTrail", &BallItem::tintTrail);
            f("tapFxPrefab", &BallItem::tapFxPrefab);
        }

        // What the achievements and the mode reward balls ask of an item.
        int32_t cost = 0;
        Inventory::InventoryItem::Availability avail = Inventory::InventoryItem::Availability::Store;
        bool isSpecial() const { return static_cast<bool>(storeTrailPrefab); }
    };

    // ---- What the achievements and the mode reward balls ask of the catalogue. ----
    std::vector<BallItem> allBalls;
    // The catalogue that woke last, while it exists.
    static CustomBallModel* Instance() { return instanceRef().get(); }
    const BallItem* getItem(const std::string& itemID) const {
        for (const BallItem& b : allBalls)
            if (b.itemID == itemID)
                return &b;
        return nullptr;
    }
    std::vector<BallItem> getBalls(Inventory::InventoryItem::Availability availability,
                                   bool ownedOnly) const {
        std::vector<BallItem> out;
        for (const BallItem& b : allBalls)
            if (b.avail == availability && (!ownedOnly || Inventory::Instance().checkItemOwned(b.itemID)))
                out.push_back(b);
        return out;
    }
    void awake() override { instanceRef() = engine::Ref<CustomBallModel>(this); }
    void onDestroy() override {
        if (instanceRef().get() == this)
            instanceRef() = {};
    }

private:
    static engine::Ref<CustomBallModel>& instanceRef() {
        static engine::RunScoped<engine::Ref<CustomBallModel>> instance;
        return instance.get();
    }
};
