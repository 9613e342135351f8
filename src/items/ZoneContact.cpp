/*
 * Tells whether a collider or collision involves a ball and moves a ball toward a zone in capped
 * steps. Both ballOf forms answer null when there is none, so callers test the result; pullBall
 * reads its ball and zone unchecked.
 */
#include "items/ZoneContact.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "obstacles/IColorBall.h"

namespace ZoneContact {

IColorBall* ballOf(const engine::Collider2D* other) {
    return other ? other->getComponent<IColorBall>() : nullptr;
}

IColorBall* ballOf(const engine::Collision2D& collision) {
    return ballOf(collision.collider());
}

engine::Vec3 normalized(engine::Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.00001f ? engine::Vec3{v.x / len, v.y / len, v.z / len} : engine::Vec3{0, 0, 0};
}

void pullBall(IColorBall* ball, const engine::Transform* zone, float maxMove) {
    const engine::Vec3 from = ball->transform()->position();
    const engine::Vec3 to = zone->position();
    const engine::Vec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The zero test keeps the division below from ever seeing a zero distance. At distance 5 with
    // maxMove 2 the ball goes two fifths of the way.
    const engine::Vec3 p = dist <= maxMove || dist == 0.0f
                               ? to
                               : engine::Vec3{from.x + d.x / dist * maxMove, from.y + d.y / dist * maxMove,
                                              from.z + d.z / dist * maxMove};
    ball->transform()->setPosition(p);
    // The body takes the same x and y, so it agrees with the transform.
    if (ball->getRigidbody())
        ball->getRigidbody()->setPosition({p.x, p.y});
}

} // namespace ZoneContact
