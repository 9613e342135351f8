/*
 * Turns a box's size and offset into one four-cornered polygon, and asks for a reshape when the
 * size changes.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider2D);

void BoxCollider2D::setSize(Vec2 size) {
    mSize = size;
    shapeChanged();
}

std::string BoxCollider2D::validateShape() const {
    return validateSize(mSize);
}

void BoxCollider2D::buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    s.count = 4;
    Vec2 h = mSize * 0.5f, o = offset();
    const Vec2 corners[4] = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    // Size (2, 1) at offset (1, 0) spans (0, -0.5) to (2, 0.5) before mapping; the corners run
    // counter-clockwise, an order that a mirroring transform reverses.
    for (int i = 0; i < 4; ++i)
        s.vertices[static_cast<size_t>(i)] = toBody.apply(corners[i]);
    out.push_back(s);
}

} // namespace engine
