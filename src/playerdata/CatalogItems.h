#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "playerdata/Inventory.h"

// The item records of the three cosmetic catalogues (named in code through their catalogue:
// CustomBallModel::BallItem, SchemeModel::SchemeItem, TrailModel::TrailItem).
namespace CatalogItems {

// One ball skin: its picture, the trail that follows the ball, the effect of each tap.
struct BallItem : Inventory::InventoryItem {
    std::shared_ptr<engine::Sprite> sprite;
    engine::Ref<engine::GameObject> trailPrefab;
    // Shown in the ball's store cell; a ball with one counts as special.
    engine::Ref<engine::GameObject> storeTrailPrefab;
    // The trail takes the ball's colour.
    bool tintTrail = true;
    engine::Ref<engine::GameObject> tapFxPrefab;

    bool isSpecial() const { return static_cast<bool>(storeTrailPrefab); }

    template <class F> static void fields(F& f) {
        f("itemID", &BallItem::itemID);
        f("cost", &BallItem::cost);
        f("avail", &BallItem::avail);
        f("sprite", &BallItem::sprite);
        f("trailPrefab", &BallItem::trailPrefab);
        f("storeTrailPrefab", &BallItem::storeTrailPrefab);
        f("tintTrail", &BallItem::tintTrail);
        f("tapFxPrefab", &BallItem::tapFxPrefab);
    }
};

// One colour scheme: the four ball colours and the background of play.
struct SchemeItem : Inventory::InventoryItem {
    engine::Color blueColor;
    engine::Color goldColor;
    engine::Color pinkColor;
    engine::Color purpleColor;
    engine::Color backColor;
    std::string displayName;

    // The id when the scheme has no display name.
    const std::string& getDisplayName() const { return displayName.empty() ? itemID : displayName; }

    template <class F> static void fields(F& f) {
        f("itemID", &SchemeItem::itemID);
        f("cost", &SchemeItem::cost);
        f("avail", &SchemeItem::avail);
        f("blueColor", &SchemeItem::blueColor);
        f("goldColor", &SchemeItem::goldColor);
        f("pinkColor", &SchemeItem::pinkColor);
        f("purpleColor", &SchemeItem::purpleColor);
        f("backColor", &SchemeItem::backColor);
        f("displayName", &SchemeItem::displayName);
    }
};

// One trail; its templates, when it has any, dress the ball over its skin's own.
struct TrailItem : Inventory::InventoryItem {
    engine::Ref<engine::GameObject> trailPrefab;
    engine::Ref<engine::GameObject> storeTrailPrefab;
    engine::Ref<engine::GameObject> tapFxPrefab;
    bool tintTrail = true;

    template <class F> static void fields(F& f) {
        f("itemID", &TrailItem::itemID);
        f("cost", &TrailItem::cost);
        f("avail", &TrailItem::avail);
        f("trailPrefab", &TrailItem::trailPrefab);
        f("storeTrailPrefab", &TrailItem::storeTrailPrefab);
        f("tapFxPrefab", &TrailItem::tapFxPrefab);
        f("tintTrail", &TrailItem::tintTrail);
    }
};

} // namespace CatalogItems
