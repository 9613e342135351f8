#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Plane.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/PrefabPool.h"

// What both projectile spawners share: their pool, the firing ranges per edge, and the view geometry
// that places shots one unit outside the view's edges. Fire positions lie on the circle of half the
// view's diagonal around its centre, at an angle clockwise from straight up.
class ScreenEdgeSpawner : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> mTransform;
    std::unique_ptr<PrefabPool> prefabPool;
    float startSpeed = 0.0f;
    float startSpin = 0.0f;
    engine::Vec2 fireSideAngles{80.0f, 110.0f};
    engine::Vec2 fireSideSpeed{3.0f, 4.0f};
    engine::Vec2 fireSideTarget{0.6f, 0.6f};
    engine::Vec2 fireTopAngles{10.0f, 30.0f};
    engine::Vec2 fireTopSpeed{0.0f, 1.0f};
    engine::Vec2 fireTopTarget{0.5f, 0.5f};
    engine::Vec2 fireBottomAngles{130.0f, 160.0f};
    engine::Vec2 fireBottomSpeed{8.0f, 10.0f};
    engine::Vec2 fireBottomTarget{0.5f, 1.0f};
    engine::Vec3 lastFirePos, lastFireTarget, lastFireVel;
    // Top, right, bottom and left edges, facing inward.
    std::array<engine::Plane, 4> cameraPlanes{};
    engine::Vec3 cameraCornerTR, cameraCornerBL, cameraCenter;
    int32_t lastCameraUpdate = 0;

    template <class F> static void fields(F& f) {
        f("startSpeed", &ScreenEdgeSpawner::startSpeed);
        f("startSpin", &ScreenEdgeSpawner::startSpin);
        f("fireSideAngles", &ScreenEdgeSpawner::fireSideAngles);
        f("fireSideSpeed", &ScreenEdgeSpawner::fireSideSpeed);
        f("fireSideTarget", &ScreenEdgeSpawner::fireSideTarget);
        f("fireTopAngles", &ScreenEdgeSpawner::fireTopAngles);
        f("fireTopSpeed", &ScreenEdgeSpawner::fireTopSpeed);
        f("fireTopTarget", &ScreenEdgeSpawner::fireTopTarget);
        f("fireBottomAngles", &ScreenEdgeSpawner::fireBottomAngles);
        f("fireBottomSpeed", &ScreenEdgeSpawner::fireBottomSpeed);
        f("fireBottomTarget", &ScreenEdgeSpawner::fireBottomTarget);
    }

    // At most once per frame: the view's corners, centre and edge planes at the spawner's depth.
    void updateCameraPlanes();
    // Pulls a point outside the view onto the line from the centre, buffer units outside the edge.
    engine::Vec3 clipToScreen(engine::Vec3 pos, float buffer) const;
    virtual engine::Vec3 getFirePositionAngle(engine::Vec2 firingAngles, bool flipSides);
    // The aim point, screenPos being viewport units measured from the centre line toward the firing
    // side.
    virtual engine::Vec3 getFireTargetPosition(engine::Vec3 firePos, engine::Vec2 screenPos) const;

protected:
    // The pool under the spawner, made once.
    PrefabPool& pool();
    // Places an instance and starts it along the spawner's up direction.
    void placeAndLaunch(engine::GameObject* instance);
    float depth() const;
};
