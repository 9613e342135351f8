#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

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
    };
};
