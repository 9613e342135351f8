#pragma once
#include "engine/math/Vec3.h"

namespace engine {
class Collider2D;
class Collision2D;
class Transform;
} // namespace engine
class ColorBall;

// The ball is the ColorBall on the object of the entering (or colliding) collider; anything else is
// not a ball.
namespace ZoneContact {
ColorBall* ballOf(const engine::Collider2D* other);
ColorBall* ballOf(const engine::Collision2D& collision);
// Moves the ball straight toward the zone by at most maxMove (depth included), onto it when closer.
void pullBall(ColorBall* ball, const engine::Transform* zone, float maxMove);
// Divides by the length above 0.00001, else the zero vector.
engine::Vec3 normalized(engine::Vec3 v);
} // namespace ZoneContact
