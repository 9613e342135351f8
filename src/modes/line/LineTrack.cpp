/*
 * Does the geometry behind a dotted track: rounding, headings, spline lookups, the drawn line and
 * the moving dots. A piece finds its spline, draws the line, sizes the row with dotCount and
 * builds it; after that, place is called with the cycle's fraction to move the dots. Positions
 * along the track are fractions from 0 to 1, and the spline queries accept a null spline.
 */
#include "modes/line/LineTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/render/LineRenderer.h"
#include "framework/debug/CustomDebug.h"
#include "levels/LevelItem.h"
#include "obstacles/BezierSpline.h"

using engine::Vec3;

namespace LineTrack {

float roundHalfEven(float x) {
    const double v = static_cast<double>(x);
    const double lower = std::floor(v);
    const double frac = v - lower;
    // 2.49995 counts as 2.5 and goes to 2, while 3.50004 counts as 3.5 and goes to 4. Negative
    // halves work too: -2.5 has the odd floor -3 and goes to -2.
    if (std::fabs(frac - 0.5) < 1e-4)
        return static_cast<float>(std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0);
    return static_cast<float>(std::round(v));
}

int dotCount(float usableLength, float distancePerDot) {
    // Written as a negation so that a NaN spacing also ends here. For valid input, 5.0 at a
    // spacing of 0.8 is 6.25, so 6 dots.
    if (!(distancePerDot > 0.0f))
        return 0;
    const float n = roundHalfEven(std::max(0.0f, usableLength) / distancePerDot);
    return n > 0.0f ? static_cast<int>(n) : 0;
}

float angleFromUp(Vec3 dir) {
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (len < 1e-15f)
        return 0.0f;
    // Rounding can push the ratio just past 1, where acos would return NaN.
    const float c = std::clamp(dir.y / len, -1.0f, 1.0f);
    const float a = std::acos(c) * 57.29578f;
    // Counter-clockwise from up is towards -x; straight down counts as positive.
    return dir.x <= 0.0f ? a : -a;
}

float percentOfDistance(float dist, float length) {
    if (length <= 0.0f)
        return 0.0f;
    const float r = dist / length;
    return r < 0.0f ? 0.0f : std::min(r, 1.0f);
}

float length(const BezierSpline* spline) {
    return spline ? spline->getLength() : 0.0f;
}

Vec3 pointAtPercent(const BezierSpline* spline, float pct) {
    // The spline itself wraps a fraction past 1; a track stops at its end.
    return spline ? spline->GetPoint(std::clamp(pct, 0.0f, 1.0f)) : Vec3{};
}

// Without a spline the direction is straight up, which angleFromUp turns into 0 degrees.
Vec3 dirAtPercent(const BezierSpline* spline, float pct) {
    return spline ? spline->GetDirection(std::clamp(pct, 0.0f, 1.0f)) : Vec3{0.0f, 1.0f, 0.0f};
}

// Only a hit is remembered; while there is no spline, each call searches the children again.
BezierSpline* findSpline(LevelItem& item, engine::Ref<BezierSpline>& cache, bool logMissing) {
    if (!cache)
        cache = item.gameObject()->getComponentInChildren<BezierSpline>(true);
    if (!cache && logMissing)
        CustomDebug::LogError("Error, unable to find SPLINE in " + item.gameObject()->name());
    return cache.get();
}

const BezierSpline* splineOf(const LevelItem& item, const engine::Ref<BezierSpline>& cache) {
    if (cache)
        return cache.get();
    return item.gameObject()->getComponentInChildren<BezierSpline>(true);
}

void drawAlong(const BezierSpline* spline, engine::LineRenderer& line, float spacing) {
    const float len = length(spline);
    // Rounding up keeps the gaps within the spacing: length 3.2 at 0.5 gives 7 segments and 8
    // points. The minimum of one segment leaves two points even for a track of no length, and the
    // 0.01 floor prevents a division by zero.
    const int segments = std::max(1, static_cast<int>(std::ceil(len / std::max(spacing, 0.01f))));
    std::vector<engine::Vec3> points;
    points.reserve(static_cast<size_t>(segments) + 1);
    const engine::Transform* own = line.transform();
    for (int i = 0; i <= segments; ++i)
        points.push_back(
            own->inverseTransformPoint(pointAtPercent(spline, static_cast<float>(i) / segments)));
    line.useWorldSpace = false;
    line.setPositions(std::move(points));
}

} // namespace LineTrack

// Without a template or a positive count the row stays empty, which the per-frame update takes as
// nothing to move.
void LineDots::build(LevelItem& owner, engine::GameObject* prefab, int n) {
    dots.clear();
    if (!prefab || n < 1)
        return;
    for (int k = 0; k < n; ++k) {
        engine::GameObject* dot = engine::instantiate(prefab, owner.transform());
        dots.emplace_back(dot->transform());
    }
}

// With start 0.2, step 0.2 and t = 0.5, dot 0 is at 0.3 and dot 3 at 0.9. As t nears 1 each dot
// reaches the place where the next one began, so the wrap back to 0 shows no jump between
// neighbours.
void LineDots::place(const BezierSpline* spline, float start, float step, float t, float angleOffset) {
    if (!spline)
        return;
    for (int k = 0; k < count(); ++k) {
        engine::Transform* dot = dots[static_cast<size_t>(k)].get();
        if (!dot)
            continue;
        const float u = start + (t + static_cast<float>(k)) * step;
        dot->gameObject()->setActive(true);
        dot->setPosition(LineTrack::pointAtPercent(spline, u));
        const float a = angleOffset + LineTrack::angleFromUp(LineTrack::dirAtPercent(spline, u));
        dot->setRotation(engine::Quat::euler({0.0f, 0.0f, a}));
    }
}
