/*
 * Draws a list of points as one strip, blending width and colour by distance along the line rather
 * than by point index. Bounds and drawing both read points through worldPoint, so they agree
 * whichever space the points are stored in.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Strip.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer);

Vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return {};
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount())
        return;
    positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::worldPoint(size_t i) const {
    return useWorldSpace ? positions[i] : transform()->transformPoint(positions[i]);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty())
        return Bounds(transform()->position(), Vec3::zero());
    Vec3 mn = worldPoint(0), mx = mn;
    for (size_t i = 1; i < positions.size(); ++i) {
        Vec3 p = worldPoint(i);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    Bounds b = Bounds::minMax(mn, mx);
    // The points alone give a box without thickness, so the wider end's width is added.
    b.expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

void LineRenderer::draw(const RenderView& view) {
    size_t n = positions.size();
    if (n < 2)
        return;
    // Distance from the first point to each point: points at x = 0, 1 and 4 give 0, 1 and 4, so t
    // is 0, 0.25 and 1.
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + (worldPoint(i) - worldPoint(i - 1)).magnitude();
    // When the points coincide, dividing by 1 keeps t at 0 instead of NaN.
    float total = along.back() > 0.0f ? along.back() : 1.0f;
    std::vector<StripPoint> pts;
    pts.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        float t = along[i] / total;
        pts.push_back(
            {worldPoint(i), (startWidth + (endWidth - startWidth) * t) * widthMultiplier,
             useColorGradient ? colorGradient.evaluate(t) : Color::lerpUnclamped(startColor, endColor, t)});
    }
    drawStrip(view, pts, loop, sprite ? &sprite->texture() : nullptr, blendMode);
}

} // namespace engine
