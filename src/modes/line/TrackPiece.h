#pragma once
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "framework/ManagedUpdateController.h"
#include "levels/ILevelItemLineDelegate.h"
#include "modes/line/LineTrack.h"
#include "obstacles/BezierSpline.h"

// A piece of the track that the line modes' ball walks, on whichever level item it is built: a
// spline shown as a stream of dots that glide one spacing per cycle. The start piece leaves room
// before its first dot.
template <class Item> class TrackPiece : public Item, public ILevelItemLineDelegate, public IManagedUpdate {
public:
    engine::Ref<BezierSpline> spline;
    // The track's drawn line, beneath the gliding dots.
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::GameObject> linePrefab;
    float lineAngleOffset = 90.0f;
    float distancePerDot = 0.6f;
    float cycleTime = 0.5f;
    LineDots lineDots;

    template <class F> static void fields(F& f) {
        Item::fields(f);
        f("spline", &TrackPiece::spline);
        f("line", &TrackPiece::line);
        f("linePrefab", &TrackPiece::linePrefab);
        f("lineAngleOffset", &TrackPiece::lineAngleOffset);
        f("distancePerDot", &TrackPiece::distancePerDot);
        f("cycleTime", &TrackPiece::cycleTime);
    }

    float getLineLength() override { return LineTrack::length(track()); }
    engine::Vec3 getLineAtDistance(float dist) override {
        return getLineAtPercent(LineTrack::percentOfDistance(dist, getLineLength()));
    }
    engine::Vec3 getLineAtPercent(float pct) override { return LineTrack::pointAtPercent(track(), pct); }
    engine::Vec3 getLineDirAtDistance(float dist) override {
        return getLineDirAtPercent(LineTrack::percentOfDistance(dist, getLineLength()));
    }
    engine::Vec3 getLineDirAtPercent(float pct) override { return LineTrack::dirAtPercent(track(), pct); }
    LevelItem* getItem() override { return this; }

    // The item reaches from the start of its track to its end, which the culling sphere and the
    // endless removal measure.
    engine::Vec3 getPositionStart(engine::Vec3) const override { return trackPoint(0.0f); }
    engine::Vec3 getPositionEnd(engine::Vec3) const override { return trackPoint(1.0f); }

    void startInstance() override {
        Item::startInstance();
        setupLine();
    }
    void enableInstance() override {
        Item::enableInstance();
        ManagedUpdateController::RegisterUpdate(this);
    }
    void disableInstance() override {
        Item::disableInstance();
        ManagedUpdateController::UnregisterUpdate(this);
    }
    // Dots glide by the scene's clock, so they keep moving while the level is paused.
    void ManagedUpdate() override {
        if (this->enabled() && this->inRange)
            updateLineDots(engine::Time::timeSinceLevelLoad());
    }

    void setupLine() {
        BezierSpline* s = LineTrack::findSpline(*this, spline, true);
        if (!s)
            return;
        if (!line)
            line = this->gameObject()->template getComponentInChildren<engine::LineRenderer>(true);
        if (line)
            LineTrack::drawAlong(s, *line, kLineSpacing);
        lineDots.build(*this, linePrefab.get(),
                       LineTrack::dotCount(s->getLength() - dotsStartDistance(), distancePerDot));
        dotsBuilt();
    }
    void updateLineDots(float sceneSeconds) {
        if (lineDots.empty() || !(cycleTime > 0.0f))
            return;
        const float t = std::fmod(sceneSeconds, cycleTime) / cycleTime;
        cycleAt(t);
        const float length = getLineLength();
        const float s = length > 0.0f ? dotsStartDistance() / length : 0.0f;
        const float step = (1.0f - s) / static_cast<float>(lineDots.count());
        lineDots.place(track(), s, step, t, lineAngleOffset);
    }

protected:
    // Fine enough that the tightest curve (radius 3.5) reads as a curve.
    static constexpr float kLineSpacing = 0.5f;
    BezierSpline* track() { return LineTrack::findSpline(*this, spline, false); }
    // How far along the track the first dot sits.
    virtual float dotsStartDistance() const { return 0.0f; }
    virtual void dotsBuilt() {}
    // The cycle's fraction, before the dots move.
    virtual void cycleAt(float t) {}

private:
    engine::Vec3 trackPoint(float pct) const {
        const BezierSpline* s = LineTrack::splineOf(*this, spline);
        return s ? LineTrack::pointAtPercent(s, pct) : this->getPosition();
    }
};
