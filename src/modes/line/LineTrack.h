#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"

namespace engine {
class LineRenderer;
}
class BezierSpline;
class LevelItem;

// What every piece of track shares: queries on its spline and the arithmetic of its dotted line.
namespace LineTrack {
// To the nearest integer, halves to the even one. A ratio of two measured lengths lands a hair off an
// exact half, so anything within 1e-4 of one counts as that half.
float roundHalfEven(float x);
// max(0, usable length) / spacing, rounded as above; none without a positive spacing.
int dotCount(float usableLength, float distancePerDot);
// Degrees from straight up to dir in the x/y plane, counter-clockwise positive; 0 for no length.
float angleFromUp(engine::Vec3 dir);
// The fraction of the track at dist: 0 for a track of no length or a negative ratio, at most 1.
float percentOfDistance(float dist, float length);

float length(const BezierSpline* spline);
// World point and direction at pct, clamped to 0..1, measured along the arc length.
engine::Vec3 pointAtPercent(const BezierSpline* spline, float pct);
engine::Vec3 dirAtPercent(const BezierSpline* spline, float pct);
// Lays the line along the whole track, in the line's own space, a point every spacing or closer,
// so it moves with the piece wherever the layout puts it.
void drawAlong(const BezierSpline* spline, engine::LineRenderer& line, float spacing);
// The first spline among the item's children, found once; logs when there is none.
BezierSpline* findSpline(LevelItem& item, engine::Ref<BezierSpline>& cache, bool logMissing);
// The same for a question that may not remember it.
const BezierSpline* splineOf(const LevelItem& item, const engine::Ref<BezierSpline>& cache);
} // namespace LineTrack

// The row of dots that shows a piece of track, gliding along it one spacing per cycle.
class LineDots {
public:
    std::vector<engine::Ref<engine::Transform>> dots;

    // n dots from the template, children of the item keeping their local placement.
    void build(LevelItem& owner, engine::GameObject* prefab, int n);
    // Dot k sits at start + (t + k) * step along the track, turned to the track plus angleOffset.
    void place(const BezierSpline* spline, float start, float step, float t, float angleOffset);
    bool empty() const { return dots.empty(); }
    int count() const { return static_cast<int>(dots.size()); }
};
