/*
 * Works out where projectiles start and what they aim at, from the camera's view at the spawner's
 * depth, and launches pooled instances. The fire position refreshes the cached view geometry,
 * picks a random angle on a circle around the view, and clips the point to just outside an edge.
 */
#include "items/ScreenEdgeSpawner.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/RandomModel.h"
#include "stage/PrismhopCamera.h"

using engine::Vec2;
using engine::Vec3;

PrefabPool& ScreenEdgeSpawner::pool() {
    if (!prefabPool)
        prefabPool = std::make_unique<PrefabPool>(gameObject());
    return *prefabPool;
}

float ScreenEdgeSpawner::depth() const {
    PrismhopCamera* cam = PrismhopCamera::instance.get();
    if (!cam || !cam->mCam)
        return 0.0f;
    return std::fabs(transform()->position().z - cam->mCam->transform()->position().z);
}

void ScreenEdgeSpawner::updateCameraPlanes() {
    const auto frame = static_cast<int32_t>(engine::Time::frameCount());
    // Zero means never updated, so the first call goes through even in frame 0.
    if (lastCameraUpdate >= frame && lastCameraUpdate != 0)
        return;
    lastCameraUpdate = frame;
    PrismhopCamera* cam = PrismhopCamera::instance.get();
    if (!cam)
        return;
    const float d = depth();
    cameraCornerBL = cam->ViewportToWorldPoint({0.0f, 0.0f, d});
    cameraCornerTR = cam->ViewportToWorldPoint({1.0f, 1.0f, d});
    cameraCenter = cam->ViewportToWorldPoint({0.5f, 0.5f, d});
    cameraPlanes = {engine::Plane({0, -1, 0}, cameraCornerTR), engine::Plane({-1, 0, 0}, cameraCornerTR),
                    engine::Plane({0, 1, 0}, cameraCornerBL), engine::Plane({1, 0, 0}, cameraCornerBL)};
}

Vec3 ScreenEdgeSpawner::clipToScreen(Vec3 pos, float buffer) const {
    for (const engine::Plane& plane : cameraPlanes) {
        const float d = plane.getDistanceToPoint(pos);
        if (d >= 0.0f)
            continue;
        const float c = plane.getDistanceToPoint(cameraCenter);
        // Scales the point toward the centre until it lies buffer units beyond this plane. With
        // the centre 5 inside, the point 3 outside and a buffer of 1, the factor is 6 / 8 and the
        // distance becomes 5 - 8 * 0.75 = -1.
        pos = cameraCenter + (pos - cameraCenter) * ((c + buffer) / (c - d));
    }
    return pos;
}

Vec3 ScreenEdgeSpawner::getFirePositionAngle(Vec2 firingAngles, bool flipSides) {
    updateCameraPlanes();
    float theta = RandomModel::Range(firingAngles.x, firingAngles.y);
    if (flipSides)
        theta = -theta;
    // Centre to corner, so the circle encloses the whole view and no point on it starts inside.
    const float r = (cameraCornerBL - cameraCenter).magnitude();
    const float rad = theta * engine::Mathf::Deg2Rad;
    const Vec3 p = cameraCenter + Vec3{std::sin(rad), std::cos(rad), 0.0f} * r;
    return clipToScreen(p, 1.0f);
}

Vec3 ScreenEdgeSpawner::getFireTargetPosition(Vec3 firePos, Vec2 screenPos) const {
    PrismhopCamera* cam = PrismhopCamera::instance.get();
    if (!cam || !cam->mCam)
        return firePos;
    engine::Transform* camT = cam->mCam->transform();
    const Vec3 toCamera = camT->position() - firePos;
    const bool rightOfCamera = Vec3::dot(toCamera, camT->right()) < 0.0f;
    // Mirrors the aim about the centre line: 0.6 becomes 1.1 for a shot from the right and -0.1
    // for one from the left.
    const float x = rightOfCamera ? 0.5f + screenPos.x : 0.5f - screenPos.x;
    return cam->ViewportToWorldPoint({x, screenPos.y, depth()});
}

void ScreenEdgeSpawner::placeAndLaunch(engine::GameObject* instance) {
    instance->transform()->setPosition(transform()->position());
    // An instance without a body is only placed; it gets neither speed nor spin.
    if (auto* body = instance->getComponentInChildren<engine::Rigidbody2D>()) {
        const Vec3 up = transform()->up() * startSpeed;
        body->setPosition({transform()->position().x, transform()->position().y});
        body->setVelocity({up.x, up.y});
        body->setAngularVelocity(startSpin);
    }
}
