#pragma once
#include "framework/ManagedUpdateController.h"
#include "levels/ILevelItemLineDelegate.h"
#include "levels/LevelItem.h"
#include "modes/line/LineTrack.h"

class BezierSpline;

// A piece of the track that the line modes' ball walks: a spline shown as a stream of dots.
class LevelItemLine : public LevelItem, public ILevelItemLineDelegate, public IManagedUpdate {
public:
    engine::Ref<BezierSpline> spline;
    engine::Ref<engine::GameObject> linePrefab;
    float lineAngleOffset = 90.0f;
    float distancePerDot = 0.6f;
    float cycleTime = 0.5f;
    LineDots lineDots;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("spline", &LevelItemLine::spline);
        f("linePrefab", &LevelItemLine::linePrefab);
        f("lineAngleOffset", &LevelItemLine::lineAngleOffset);
        f("distancePerDot", &LevelItemLine::distancePerDot);
        f("cycleTime", &LevelItemLine::cycleTime);
    }

    float getLineLength() override;
    engine::Vec3 getLineAtDistance(float dist) override;
    engine::Vec3 getLineAtPercent(float pct) override;
    engine::Vec3 getLineDirAtDistance(float dist) override;
    engine::Vec3 getLineDirAtPercent(float pct) override;
    LevelItem* getItem() override { return this; }
    void ManagedUpdate() override;

    void startInstance() override;
    void enableInstance() override;
    void disableInstance() override;
    // The item reaches from the start of its track to its end, which the culling sphere and the
    // endless removal measure.
    engine::Vec3 getPositionStart(engine::Vec3) const override;
    engine::Vec3 getPositionEnd(engine::Vec3) const override;

    void setupLine();
    // Dots glide by the scene's clock, so they keep moving while the level is paused.
    void updateLineDots(float sceneSeconds);

protected:
    BezierSpline* track() { return LineTrack::findSpline(*this, spline, false); }
};

// The last piece of a line level: a track like the others, with the finish line and the end title.
class LevelItemEndLine : public LevelItemLine {
public:
    engine::Vec3 titleOffset;
    engine::Ref<engine::Transform> finishLine;

    template <class F> static void fields(F& f) {
        LevelItemLine::fields(f);
        f("titleOffset", &LevelItemEndLine::titleOffset);
        f("finishLine", &LevelItemEndLine::finishLine);
    }

    bool isEnd() const override { return true; }
    void setAlpha(float newAlpha) override {}
    void startInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }
};
