#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "levels/LevelItem.h"

namespace engine {
class Camera;
}
class Collectible;

// One stretch of open water: pivot at its start, reaching `size` along its own up direction. Like the
// gravity stretch its range follows the distance to the camera, since a swimmer roams off the column.
// The two flags tell the endless composer where the stretch may come: only between cave walls, only
// in open water, or anywhere.
class LevelItemOcean : public LevelItem {
public:
    std::vector<engine::Ref<Collectible>> collectibles;
    bool refsReady = false;
    bool requiresWalls = false;
    bool requiresOpenOcean = false;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("requiresWalls", &LevelItemOcean::requiresWalls);
        f("requiresOpenOcean", &LevelItemOcean::requiresOpenOcean);
    }

    void startInstance() override { initReferences(); }
    void initReferences();

    engine::Vec3 getPositionStart(engine::Vec3) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3) const override;
    engine::Vec3 setPosition(engine::Vec3 startPos, engine::Vec3 layoutDir) override;
    // The gravity stretch's box, widened by the culling buffer on both axes.
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override;
    void checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance) override;

    // The switchers within dist of pos go and stay away; gathers them first when not started yet.
    void disableSwitcherNear(engine::Vec3 pos, float dist);
    // For a gravity stretch turned into an ocean one: takes the designer settings of the gravity item
    // on the same object; without one, nothing changes.
    void copyGravityParams();
};
