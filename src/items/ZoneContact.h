#pragma once
#include "engine/math/Vec3.h"

namespace engine {
class Collider2D;
class Collision2D;
class Transform;
} // namespace engine
class IColorBall;

// The ball is the IColorBall on the object of the entering (or colliding) collider; anything else is
// not a ball.
namespace ZoneContact {
IColorBall* ballOf(const engine::Collider2D* other);
IColorBall* ballOf(const engine::Collision2D& collision);
// Moves the ball straight toward the zone by at most maxMove (depth included), onto it when closer.
void pullBall(IColorBall* ball, const engine::Transform* zone, float maxMove);
// Divides by the length above 0.00001, else the zero vector.
engine::Vec3 normalized(engine::Vec3 v);
} // namespace ZoneContact
