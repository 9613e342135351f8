#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "levels/LevelItem.h"

namespace engine {
class Camera;
}
class Collectible;
class TriggerSwitchGravity;

// One stretch of a course whose gravity turns: pivot at its start, reaching `size` along its own up
// direction, with the gravity zones that turn the ball onto it. Its range follows the distance to the
// camera, since the course winds in every direction. The gravity mode holds its switchers and zones
// back and hands them out one item ahead of the ball.
class LevelItemGravity : public LevelItem {
public:
    std::vector<engine::Ref<Collectible>> collectibles;
    std::vector<engine::Ref<TriggerSwitchGravity>> gravityTriggers;
    bool refsReady = false;

    template <class F> static void fields(F& f) { LevelItem::fields(f); }

    void startInstance() override { initReferences(); }
    void initReferences();

    engine::Vec3 getPositionStart(engine::Vec3) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3) const override;
    engine::Vec3 setPosition(engine::Vec3 startPos, engine::Vec3 layoutDir) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override;
    void checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance) override;

    // The switchers within dist of pos go and stay away; nothing before the item has started.
    void disableSwitcherNear(engine::Vec3 pos, float dist);
    // Switchers away for good and zones off, until enableSwitchers.
    void disableSwitchers();
    void enableSwitchers();
};
