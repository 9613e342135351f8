/*
 * Records where an object has been and draws the path as a ribbon. mPoints runs from oldest to
 * newest: prepareFrame drops expired points from the front and adds the object's position at the
 * back. draw walks it backwards, gives each point a width and colour by age, and hands the list to
 * drawStrip.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/Strip.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::clear() {
    mPoints.clear();
}

Vec3 TrailRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return {};
    return mPoints[static_cast<size_t>(index)].position;
}

void TrailRenderer::addPosition(Vec3 position) {
    mPoints.push_back({position, Time::scaledTimeAsDouble()});
}

void TrailRenderer::prepareFrame() {
    double now = Time::scaledTimeAsDouble();
    double life = std::max(0.0f, time);
    // Times rise towards the back, so the first point still alive ends the expired run.
    auto expired =
        std::find_if(mPoints.begin(), mPoints.end(), [&](const Point& p) { return now - p.time <= life; });
    mPoints.erase(mPoints.begin(), expired);
    // With emitting off, old points still expire above, so the ribbon shrinks away.
    if (!emitting)
        return;
    Vec3 head = transform()->position();
    if (mPoints.empty() || (head - mPoints.back().position).magnitude() >= minVertexDistance)
        addPosition(head);
}

bool TrailRenderer::hasContent() const {
    // A ribbon needs two points, and the live head counts as one while emitting.
    return mPoints.size() + (emitting ? 1 : 0) >= 2;
}

Bounds TrailRenderer::bounds() const {
    Vec3 head = transform()->position();
    Vec3 mn = head, mx = head;
    for (const Point& p : mPoints) {
        mn = {std::min(mn.x, p.position.x), std::min(mn.y, p.position.y), std::min(mn.z, p.position.z)};
        mx = {std::max(mx.x, p.position.x), std::max(mx.y, p.position.y), std::max(mx.z, p.position.z)};
    }
    Bounds b = Bounds::minMax(mn, mx);
    b.expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

void TrailRenderer::draw(const RenderView& view) {
    double now = Time::scaledTimeAsDouble();
    // The floor keeps the age below from dividing by zero when time is 0.
    float life = std::max(1e-4f, time);
    std::vector<StripPoint> pts;
    pts.reserve(mPoints.size() + 1);
    auto at = [&](Vec3 p, double t) {
        // With time 0.5, a point 0.25 s old has age 0.5, so widths 0.2 to 0 give 0.1.
        float age = std::clamp(static_cast<float>(now - t) / life, 0.0f, 1.0f);
        pts.push_back({p, (startWidth + (endWidth - startWidth) * age) * widthMultiplier,
                       Color::lerpUnclamped(startColor, endColor, age)});
    };
    // Head first, so u runs from the object back along the trail.
    if (emitting)
        at(transform()->position(), now);
    for (auto it = mPoints.rbegin(); it != mPoints.rend(); ++it)
        at(it->position, it->time);
    drawStrip(view, pts, false, sprite ? &sprite->texture() : nullptr, blendMode);
}

} // namespace engine
