/*
 * Keeps a chain of cubic Bezier curves as 3n + 1 local control points, with an anchor at each
 * index divisible by three and two handles between anchors. Edits change points and modes, let
 * EnforceMode line up the handles around an anchor, and end in resampleCurve, which rebuilds the
 * sample tables. GetPoint and GetDirection read those tables, while CalculatePoint and GetVelocity
 * work on the control points directly. Points loaded from outside have to pass through
 * ensureSamples first, since it repairs the list sizes that the other methods rely on.
 */
#include "obstacles/BezierSpline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec2.h"

ENGINE_REGISTER_COMPONENT(BezierSpline);

using engine::Vec3;
using Mode = BezierSpline::ControlPointMode;

namespace {

// Very short vectors give zero, which avoids a division by almost nothing.
Vec3 unit(Vec3 v) {
    const float m = v.magnitude();
    return m > 0.00001f ? v / m : Vec3{};
}

} // namespace

// The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. Outside 0..1 the
// curve's end is returned.
Vec3 Bezier::GetPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    t = engine::Mathf::clamp01(t);
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// The length is a speed over the parameter, not 1: control points one unit apart in a line give
// 0.75 + 1.5 + 0.75 = 3 at t = 0.5.
Vec3 Bezier::GetFirstDerivative(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    t = engine::Mathf::clamp01(t);
    const float u = 1.0f - t;
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

// Brings loaded data into a valid state, in this order: the points, the modes counted from them,
// then the samples. Fewer than four points make no curve and are replaced by the default one.
void BezierSpline::ensureSamples() {
    if (points.size() < 4) {
        Reset();
        return;
    }
    // A chain is 3n + 1 points: points past the last whole curve belong to no curve.
    if (const size_t whole = (points.size() - 1) / 3 * 3 + 1; whole != points.size()) {
        engine::Log::warning("Spline " + gameObject()->name() + " drops " +
                             std::to_string(points.size() - whole) + " points past its last whole curve");
        // Six points give whole = 5 / 3 * 3 + 1 = 4, so the last two go.
        points.resize(whole);
    }
    // One mode per anchor, whatever the template held, so that a mode look-up stays inside the list.
    modes.resize(static_cast<size_t>(CurveCount() + 1), Mode::Free);
    // Compares sizes alone. A point moved without a change in count goes unnoticed here, so code
    // that moves points has to call resampleCurve itself.
    if (sampledPoints != sampleCount() || static_cast<int>(uniformPts.size()) != sampledPoints ||
        static_cast<int>(nonUniformPts.size()) != sampledPoints)
        resampleCurve();
}

// Neighbouring curves share the sample at their joint, hence the single extra one: 10 per curve
// and 3 curves make 31.
int BezierSpline::sampleCount() const {
    return samplesPerCurve * CurveCount() + 1;
}

Vec3 BezierSpline::toWorld(Vec3 p) const {
    return transform()->transformPoint(p);
}

// Wraps into 0..1: 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 is left alone, so that the
// end of the spline can be reached.
float BezierSpline::clampPercent(float t) {
    if (t > 1.0f)
        return std::fmod(t, 1.0f);
    if (t < 0.0f)
        return 1.0f + std::fmod(t, 1.0f);
    return t;
}

// The uniform table is spaced by length, so equal steps of t cover nearly equal distances; the
// other is spaced by curve parameter. Without samples the result is the zero vector, in either
// space.
Vec3 BezierSpline::GetPoint(float t, bool uniform, bool useLocalPos) const {
    t = clampPercent(t);
    const std::vector<Vec3>& list = uniform ? uniformPts : nonUniformPts;
    if (list.empty())
        return Vec3{};
    Vec3 p;
    const int s = static_cast<int>(list.size());
    if (t >= 1.0f || s < 2) {
        p = list.back();
    } else {
        const float x = t * static_cast<float>(s - 1);
        // The upper bound s - 2 keeps k + 1 inside the list. With 31 samples, t = 0.25 gives x =
        // 7.5, half way between samples 7 and 8.
        const int k = std::clamp(static_cast<int>(std::floor(x)), 0, s - 2);
        const float f = engine::Mathf::clamp01(std::fmod(x, 1.0f));
        p = list[k] + (list[k + 1] - list[k]) * f;
    }
    return useLocalPos ? p : toWorld(p);
}

// Works on the uniform samples and returns a world direction, or zero when there are fewer than
// two samples.
Vec3 BezierSpline::GetDirection(float t) const {
    t = clampPercent(t);
    const std::vector<Vec3>& u = uniformPts;
    const int s = static_cast<int>(u.size());
    if (s < 2)
        return Vec3{};
    Vec3 d;
    if (t >= 1.0f) {
        d = u[s - 1] - u[s - 2];
    } else {
        const float x = t * static_cast<float>(s - 1);
        const int k = std::clamp(static_cast<int>(std::floor(x)), 0, s - 2);
        const float f = std::fmod(x, 1.0f);
        const Vec3 seg = unit(u[k + 1] - u[k]);
        // Blends towards the neighbouring segment so that the direction does not jump at a sample.
        // In the second half the weight of the next segment grows from 0 to 0.5; past the sample,
        // the first half goes on from 0.5 to 1. The outer halves of the first and last segments
        // have no neighbour and use their own direction.
        if (f >= 0.5f && k < s - 2) {
            d = seg + (unit(u[k + 2] - u[k + 1]) - seg) * engine::Mathf::clamp01(f - 0.5f);
        } else if (f < 0.5f && k > 0) {
            const Vec3 before = unit(u[k] - u[k - 1]);
            d = before + (seg - before) * engine::Mathf::clamp01(f + 0.5f);
        } else {
            d = u[k + 1] - u[k];
        }
    }
    return transform()->transformDirection(unit(d));
}

// Clamps t to the ends, unlike GetPoint, which wraps it. The derivative is taken over the
// parameter of one curve, not over the whole spline.
Vec3 BezierSpline::GetVelocity(float t) const {
    const int n = CurveCount();
    if (n < 1)
        return Vec3{};
    int k;
    float local;
    if (t >= 1.0f) {
        k = n - 1;
        local = 1.0f;
    } else {
        // With 3 curves, t = 0.5 gives s = 1.5: curve 1 at its middle, which uses points 3 to 6.
        const float s = engine::Mathf::clamp01(t) * static_cast<float>(n);
        k = std::min(static_cast<int>(std::floor(s)), n - 1);
        local = s - static_cast<float>(k);
    }
    const size_t i = static_cast<size_t>(k) * 3;
    const Vec3 d = Bezier::GetFirstDerivative(points[i], points[i + 1], points[i + 2], points[i + 3], local);
    // Transforming the vector as a point and taking the position away again leaves rotation and
    // scale without the translation.
    return toWorld(d) - transform()->position();
}

// Zero where the velocity vanishes, for example at an end whose handle lies on its anchor.
Vec3 BezierSpline::GetBezierDirection(float t) const {
    return unit(GetVelocity(t));
}

// Evaluates the curve itself, so it needs no samples; computeNonUniformSamples builds its table
// from it.
Vec3 BezierSpline::CalculatePoint(float t, bool useLocalPos) const {
    const int n = CurveCount();
    if (n < 1)
        return points.empty() ? Vec3{} : points.front();
    // An open spline needs this case for its end, because the wrap below turns 1 into 0 and would
    // give the first point. In a loop both are the same place.
    if (!loop && std::fabs(1.0f - t) < 0.000001f * std::max(std::fabs(t), 1.0f)) {
        const Vec3 last = points.back();
        return useLocalPos ? last : toWorld(last);
    }
    t = clampPercent(t);
    if (t >= 1.0f)
        t = std::fmod(t, 1.0f);
    const float s = t * static_cast<float>(n);
    const int k = std::min(static_cast<int>(std::floor(s)), n - 1);
    const size_t i = static_cast<size_t>(k) * 3;
    const Vec3 p =
        Bezier::GetPoint(points[i], points[i + 1], points[i + 2], points[i + 3], s - static_cast<float>(k));
    return useLocalPos ? p : toWorld(p);
}

void BezierSpline::setLoop(bool value) {
    loop = value;
    if (value) {
        // First and last anchor are one place in a loop, so they share a mode. Setting point 0 to
        // its own value moves no handle, but it copies the first point onto the last and
        // resamples.
        modes.back() = modes.front();
        SetControlPoint(0, points[0], false);
        return;
    }
    resampleCurve();
}

bool BezierSpline::isPoint(int index) const {
    return index >= 0 && index < ControlPointCount();
}

bool BezierSpline::isAnchor(int index) const {
    return isPoint(index) && index % 3 == 0;
}

// A relative handle is measured from its own anchor: the one before it for index 1, 4, 7 and the
// one after it for index 2, 5, 8. Anchors are returned in local space either way.
Vec3 BezierSpline::GetControlPoint(int index, bool relative) const {
    if (!isPoint(index))
        return Vec3{};
    const Vec3 p = points[static_cast<size_t>(index)];
    if (!relative)
        return p;
    if (index % 3 == 1)
        return p - points[static_cast<size_t>(index - 1)];
    if (index % 3 == 2)
        return p - points[static_cast<size_t>(index + 1)];
    return p;
}

// An anchor and the handles on both its sides share one mode: points 2, 3 and 4 all map to mode 1.
Mode BezierSpline::GetControlPointMode(int index) const {
    const size_t m = static_cast<size_t>((index + 1) / 3);
    return isPoint(index) && m < modes.size() ? modes[m] : Mode::Free;
}

// ---- editing ----
// The designer tool may hand over any index: one that names no control point (or, for the curve
// operations, no anchor) leaves the spline as it is.

void BezierSpline::SetControlPoint(int index, Vec3 point, bool relative) {
    if (!isPoint(index))
        return;
    const int count = ControlPointCount();
    if (index % 3 == 0) {
        // An anchor takes its handles along by the same amount, which keeps the tangents at it.
        const Vec3 delta = point - points[static_cast<size_t>(index)];
        auto move = [&](int i) { points[static_cast<size_t>(i)] += delta; };
        if (loop) {
            // Moving one closing anchor moves the other too, with the handles on both sides of the
            // joint: with 7 points these are anchors 0 and 6 and handles 1 and 5.
            if (index == 0) {
                move(1);
                move(count - 2);
                points[static_cast<size_t>(count - 1)] = point;
            } else if (index == count - 1) {
                points[0] = point;
                move(1);
                move(index - 1);
            } else {
                move(index - 1);
                move(index + 1);
            }
        } else {
            if (index > 0)
                move(index - 1);
            if (index + 1 < count)
                move(index + 1);
        }
    } else if (relative) {
        // Turns the offset back into a local position, the reverse of the relative form of
        // GetControlPoint.
        point +=
            index % 3 == 1 ? points[static_cast<size_t>(index - 1)] : points[static_cast<size_t>(index + 1)];
    }
    points[static_cast<size_t>(index)] = point;
    EnforceMode(index);
    resampleCurve();
}

// Keeps the handle on the side of index and rewrites the one opposite: index 4 belongs to anchor
// 3, keeps 4 and changes 2. Given the anchor itself, it keeps the handle before it.
void BezierSpline::EnforceMode(int index) {
    const int m = (index + 1) / 3;
    const int count = ControlPointCount();
    if (m < 0 || m >= static_cast<int>(modes.size()))
        return;
    const Mode mode = modes[static_cast<size_t>(m)];
    // The end anchors of an open spline have a single handle, so there is nothing to line up.
    if (mode == Mode::Free || (!loop && (m == 0 || m == static_cast<int>(modes.size()) - 1)))
        return;
    const int middle = m * 3;
    int fixed, enforced;
    if (index <= middle) {
        fixed = middle - 1;
        enforced = middle + 1;
    } else {
        fixed = middle + 1;
        enforced = middle - 1;
    }
    // Steps across the joint of a loop and skips the doubled anchor: with 7 points, -1 becomes 5
    // and 7 becomes 1.
    auto wrap = [count](int i) { return i < 0 ? count - 2 : (i >= count ? 1 : i); };
    fixed = wrap(fixed);
    enforced = wrap(enforced);
    const Vec3 mid = points[static_cast<size_t>(middle)];
    Vec3 tangent = mid - points[static_cast<size_t>(fixed)];
    // Aligned takes over the direction alone and keeps the handle's own length; the remaining mode
    // mirrors the length as well.
    if (mode == Mode::Aligned)
        tangent = unit(tangent) * Vec3::distance(mid, points[static_cast<size_t>(enforced)]);
    points[static_cast<size_t>(enforced)] = mid + tangent;
}

void BezierSpline::SetControlPointMode(int index, Mode mode) {
    const int m = (index + 1) / 3;
    if (!isPoint(index) || m >= static_cast<int>(modes.size()))
        return;
    modes[static_cast<size_t>(m)] = mode;
    // Both ends of the mode list describe the same anchor in a loop and have to change together.
    if (loop) {
        if (m == 0)
            modes.back() = mode;
        else if (m == static_cast<int>(modes.size()) - 1)
            modes.front() = mode;
    }
    EnforceMode(index);
    resampleCurve();
}

void BezierSpline::finishAdd() {
    // This is the anchor where the last curve begins, index 3 of 7 points; its handles are lined
    // up with each other.
    EnforceMode(ControlPointCount() - 4);
    // The last point may be new, so the loop is closed again before its joint is lined up.
    if (loop) {
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
    resampleCurve();
}

// Extends the spline by three points one unit apart along x; the new anchor takes the mode of the
// last one. There must already be a point and a mode to copy.
void BezierSpline::AddCurve() {
    const Vec3 l = points.back();
    points.push_back({l.x + 1.0f, l.y, l.z});
    points.push_back({l.x + 2.0f, l.y, l.z});
    points.push_back({l.x + 3.0f, l.y, l.z});
    modes.push_back(modes.back());
    finishAdd();
}

void BezierSpline::AddCurveBefore(int index) {
    if (!isAnchor(index))
        return;
    // The new points go in front, and the old first anchor becomes index 3.
    if (index == 0) {
        const Vec3 p = points.front();
        points.insert(points.begin(),
                      {{p.x - 6.0f, p.y, p.z}, {p.x - 4.0f, p.y - 2.0f, p.z}, {p.x - 2.0f, p.y, p.z}});
    } else {
        const size_t a = static_cast<size_t>(index - 3);
        const Vec3 p0 = points[a], p1 = points[a + 1], p2 = points[a + 2], p3 = points[a + 3];
        // Placed between the two handles of the curve that ends at index. The point at 0.5 becomes
        // the new anchor, with those at 0.3 and 0.7 as its handles; the old handles stay as they
        // are, so the shape can change a little.
        points.insert(points.begin() + (index - 1),
                      {Bezier::GetPoint(p0, p1, p2, p3, 0.3f), Bezier::GetPoint(p0, p1, p2, p3, 0.5f),
                       Bezier::GetPoint(p0, p1, p2, p3, 0.7f)});
    }
    const size_t m = static_cast<size_t>(index / 3);
    modes.insert(modes.begin() + static_cast<long>(m), modes[m]);
    finishAdd();
}

void BezierSpline::AddCurveAfter(int index) {
    if (!isAnchor(index))
        return;
    const int last = ControlPointCount() - 1;
    if (index == last) {
        const Vec3 p = points.back();
        points.insert(points.end(),
                      {{p.x - 6.0f, p.y, p.z}, {p.x - 4.0f, p.y - 2.0f, p.z}, {p.x - 2.0f, p.y, p.z}});
    } else {
        const size_t a = static_cast<size_t>(index);
        const Vec3 p0 = points[a], p1 = points[a + 1], p2 = points[a + 2], p3 = points[a + 3];
        // Splits the curve that starts at index in the same way: for index 3 the new points become
        // 5, 6 and 7, and 6 is the anchor.
        points.insert(points.begin() + (index + 2),
                      {Bezier::GetPoint(p0, p1, p2, p3, 0.3f), Bezier::GetPoint(p0, p1, p2, p3, 0.5f),
                       Bezier::GetPoint(p0, p1, p2, p3, 0.7f)});
    }
    const size_t m = static_cast<size_t>(index / 3);
    modes.insert(modes.begin() + static_cast<long>(m), modes[m]);
    finishAdd();
}

// Removes an anchor with its two handles and joins the neighbouring curves into one: index 3 of 7
// points takes out 2, 3 and 4. A spline of a single curve is left alone, so four points always
// remain.
void BezierSpline::DeleteSegment(int index) {
    const int count = ControlPointCount();
    if (count <= 4 || !isPoint(index))
        return;
    // The last anchor takes the curve that ends at it: there is nothing after it to remove.
    const int from = index == 0 ? 0 : (index == count - 1 ? index - 2 : index - 1);
    points.erase(points.begin() + from, points.begin() + from + 3);
    modes.erase(modes.begin() + index / 3);
    EnforceMode(index / 3);
    resampleCurve();
}

// A single straight curve along x with both anchors free.
void BezierSpline::Reset() {
    points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    modes = {Mode::Free, Mode::Free};
    resampleCurve();
}

// ---- sampling ----

void BezierSpline::computeNonUniformSamples() {
    nonUniformPts.assign(static_cast<size_t>(sampledPoints), Vec3{});
    for (int i = 0; i < sampledPoints; ++i)
        nonUniformPts[static_cast<size_t>(i)] = CalculatePoint(
            engine::Mathf::clamp01(static_cast<float>(i) / static_cast<float>(sampledPoints - 1)), true);
}

// Rebuilds everything derived from the points: modes, both sample tables, lengths and tangents.
// The order matters, since the uniform samples are walked along cubicPts and the tangents come
// from the uniform samples. There must be at least one point.
void BezierSpline::resampleCurve() {
    const int n = CurveCount();
    modes.resize(static_cast<size_t>(n + 1), Mode::Free);
    sampledPoints = std::max(2, sampleCount());
    computeNonUniformSamples();

    // A denser table used to measure length. Each curve stores both its ends, so a joint appears
    // twice, at distance 0, which adds nothing to the length.
    cubicPts.assign(static_cast<size_t>(n * cubicSegSamples), Vec3{});
    for (int k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(k) * 3;
        for (int j = 0; j < cubicSegSamples; ++j)
            cubicPts[static_cast<size_t>(k * cubicSegSamples + j)] =
                Bezier::GetPoint(points[i], points[i + 1], points[i + 2], points[i + 3],
                                 static_cast<float>(j) / static_cast<float>(cubicSegSamples - 1));
    }
    totalLength = 0.0f;
    for (size_t i = 1; i < cubicPts.size(); ++i)
        totalLength += Vec3::distance(cubicPts[i - 1], cubicPts[i]);

    const int s = sampledPoints;
    // A spline whose points all coincide has no length to walk: every sample is its first point.
    uniformPts.assign(static_cast<size_t>(s), points.front());
    // Set beforehand, so the end is right even if rounding makes the walk run out of points early.
    uniformPts.back() = points.back();
    if (totalLength > 0.0f) {
        // A length of 12 and 4 samples put the samples 4 apart, measured along the dense points.
        const float step = totalLength / static_cast<float>(s - 1);
        Vec3 p = uniformPts[0];
        size_t i = 1;
        for (int j = 1; j < s && i < cubicPts.size(); ++j) {
            float remaining = step;
            while (i < cubicPts.size()) {
                const Vec3 q = cubicPts[i];
                const float h = Vec3::distance(q, p);
                // When the next dense point is too near, the walk moves to it and carries the rest
                // on: with 4 to go and 3 to the point, 1 remains for the next stretch. After
                // placing a sample i stays put, because the same stretch may hold further samples.
                if (remaining <= h) {
                    const float f = h > 0.0f ? engine::Mathf::clamp01(remaining / h) : 0.0f;
                    uniformPts[static_cast<size_t>(j)] = p + (q - p) * f;
                    p = uniformPts[static_cast<size_t>(j)];
                    break;
                }
                remaining -= h;
                p = q;
                ++i;
            }
        }
    }
    // Measured straight from sample to sample, so it cuts the bends that totalLength follows more
    // closely.
    sampledLength = 0.0f;
    for (size_t i = 1; i < uniformPts.size(); ++i)
        sampledLength += Vec3::distance(uniformPts[i - 1], uniformPts[i]);
    computeUniformTangents();
}

// Gives each sample the direction to the next one in the xy plane, and its signed angle from the x
// axis.
void BezierSpline::computeUniformTangents() {
    const int s = static_cast<int>(uniformPts.size());
    uniformTangents.assign(static_cast<size_t>(s), Vec3{});
    uniformTangentAngles.assign(static_cast<size_t>(s), 0.0f);
    Vec3 dir{1, 0, 0};
    float angle = 0.0f;
    for (int i = 0; i + 1 < s; ++i) {
        Vec3 v = uniformPts[static_cast<size_t>(i + 1)] - uniformPts[static_cast<size_t>(i)];
        v.z = 0.0f;
        // Coinciding samples have no direction of their own and repeat the previous one; before
        // the first real one that is the x axis at angle 0.
        if (v.sqrMagnitude() > 0.0f) {
            dir = unit(v);
            angle = engine::Vec2::signedAngle({1, 0}, {dir.x, dir.y});
        }
        uniformTangents[static_cast<size_t>(i)] = dir;
        uniformTangentAngles[static_cast<size_t>(i)] = angle;
    }
    // The last sample has no successor and takes the tangent before it.
    if (s >= 2) {
        uniformTangents.back() = uniformTangents[static_cast<size_t>(s - 2)];
        uniformTangentAngles.back() = uniformTangentAngles[static_cast<size_t>(s - 2)];
    }
}

// Compares table sizes only and computes from the present uniform samples, which it does not
// refresh.
void BezierSpline::EnsureTangents() {
    if (static_cast<int>(uniformTangents.size()) != sampledPoints ||
        static_cast<int>(uniformTangentAngles.size()) != sampledPoints)
        computeUniformTangents();
}
