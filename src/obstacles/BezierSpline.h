#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"

// One cubic Bezier curve and its first derivative; t is clamped to 0..1.
class Bezier {
public:
    static engine::Vec3 GetPoint(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);
    static engine::Vec3 GetFirstDerivative(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3,
                                           float t);
};

// A designer-drawn chain of cubic curves. Every edit resamples it twice: at even steps of the curve
// parameter and at equal arc-length steps, both stored with the template, so that play reads a
// percent of the way along with one interpolation between two stored samples and never resamples.
class BezierSpline : public engine::Behaviour {
public:
    enum class ControlPointMode : int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

    static constexpr int cubicSegSamples = 50;

    std::vector<engine::Vec3> points{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    std::vector<ControlPointMode> modes{ControlPointMode::Free, ControlPointMode::Free};
    bool loop = false;
    int samplesPerCurve = 10;
    int sampledPoints = 0;
    std::vector<engine::Vec3> nonUniformPts;
    std::vector<engine::Vec3> uniformPts;
    float totalLength = 0.0f;
    float sampledLength = 0.0f;
    // Working data of an edit.
    std::vector<engine::Vec3> cubicPts;
    std::vector<engine::Vec3> uniformTangents;
    std::vector<float> uniformTangentAngles;

    template <class F> static void fields(F& f) {
        f("points", &BezierSpline::points);
        f("modes", &BezierSpline::modes);
        f("loop", &BezierSpline::loop);
        f("samplesPerCurve", &BezierSpline::samplesPerCurve);
        f("sampledPoints", &BezierSpline::sampledPoints);
        f("nonUniformPts", &BezierSpline::nonUniformPts);
        f("uniformPts", &BezierSpline::uniformPts);
        f("totalLength", &BezierSpline::totalLength);
        f("sampledLength", &BezierSpline::sampledLength);
    }

    // A template (or a spline made by code) that has control points but no samples gets them here.
    void onFieldsLoaded() override { ensureSamples(); }
    void awake() override { ensureSamples(); }

    // ---- queries ----
    engine::Vec3 GetPoint(float t, bool uniform = true, bool useLocalPos = false) const;
    engine::Vec3 GetDirection(float t) const;
    engine::Vec3 GetVelocity(float t) const;
    engine::Vec3 GetBezierDirection(float t) const;
    engine::Vec3 CalculatePoint(float t, bool useLocalPos = false) const;
    float getLength() const { return totalLength; }
    float getSampledLength() const { return sampledLength; }
    static float clampPercent(float t);
    int CurveCount() const { return (static_cast<int>(points.size()) - 1) / 3; }
    int ControlPointCount() const { return static_cast<int>(points.size()); }
    bool Loop() const { return loop; }
    void setLoop(bool value);
    engine::Vec3 GetControlPoint(int index, bool relative = false) const;
    ControlPointMode GetControlPointMode(int index) const;

    // ---- editing; each ends with resampleCurve ----
    void SetControlPoint(int index, engine::Vec3 point, bool relative = false);
    void SetControlPointMode(int index, ControlPointMode mode);
    void AddCurve();
    void AddCurveBefore(int index);
    void AddCurveAfter(int index);
    void DeleteSegment(int index);
    void Reset();

    void resampleCurve();
    void computeNonUniformSamples();
    void EnsureTangents();

private:
    void ensureSamples();
    bool isPoint(int index) const;
    bool isAnchor(int index) const;
    void EnforceMode(int index);
    void finishAdd();
    void computeUniformTangents();
    engine::Vec3 toWorld(engine::Vec3 p) const;
    int sampleCount() const;
};
