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
    if (!std::isfinite(offset().x) || !std::isfinite(offset().y))
        return "offset is not a number";
    if (!std::isfinite(mSize.x) || !std::isfinite(mSize.y))
        return "size is not a number";
    if (!(mSize.x > 0.0f) || !(mSize.y > 0.0f))
        return "size (" + std::to_string(mSize.x) + ", " + std::to_string(mSize.y) + ") is not positive";
    return {};
}

void BoxCollider2D::buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    s.count = 4;
    Vec2 h = mSize * 0.5f, o = offset();
    const Vec2 corners[4] = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    for (int i = 0; i < 4; ++i)
        s.vertices[static_cast<size_t>(i)] = toBody.apply(corners[i]);
    out.push_back(s);
}

} // namespace engine
