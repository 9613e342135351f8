#pragma once
// Engine-internal: turns collider shapes into Box2D shapes, leaving out any the engine would reject.
#include <box2d/box2d.h>
#include <vector>

#include "engine/physics/ColliderShape.h"

namespace engine::physics {

struct ShapeStorage {
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
};

// The Box2D shape for `shape` (held in `storage`), or null when it is degenerate: a polygon whose welded
// hull has fewer than three points or no area, a circle without radius, an edge without length.
const b2Shape* makeB2Shape(const ColliderShape& shape, ShapeStorage& storage);

// The convex hull of the points as Box2D computes it (welded, counter-clockwise); 0 when degenerate.
int validHull(const Vec2* points, int count, b2Vec2 (&hull)[b2_maxPolygonVertices]);

// The polygon over a hull validHull made, as b2PolygonShape::Set would make it, without computing the
// hull a second time.
void setPolygonFromHull(b2PolygonShape& polygon, const b2Vec2* hull, int count);

// Whether Box2D can take the mass of `body`'s fixtures with `extra` (of `extraDensity`) added in front,
// as CreateFixture adds it, and the fixtures in `leaving` left out. Box2D asserts (ending the process)
// when the rotational inertia about the centre of mass rounds to zero or below, as it does for a huge
// shape or a tiny one far from the body's origin. Checked as for a dynamic body that may rotate, since a
// body can become one later.
bool massFits(const b2Body& body, const b2Shape* extra, float extraDensity,
              const std::vector<b2Fixture*>& leaving = {});

// The radius of the shape's geometry without Box2D's skin (0 for polygons and edges).
float coreRadius(const b2Shape& shape);

} // namespace engine::physics
