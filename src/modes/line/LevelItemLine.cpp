#include "modes/line/LevelItemLine.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "levels/LevelItemStart.h"
#include "obstacles/BezierSpline.h"

ENGINE_REGISTER_COMPONENT(LevelItemLine);
ENGINE_REGISTER_COMPONENT(LevelItemEndLine);

using engine::Vec3;

float LevelItemLine::getLineLength() {
    return LineTrack::length(track());
}

Vec3 LevelItemLine::getLineAtDistance(float dist) {
    return getLineAtPercent(LineTrack::percentOfDistance(dist, getLineLength()));
}

Vec3 LevelItemLine::getLineAtPercent(float pct) {
    return LineTrack::pointAtPercent(track(), pct);
}

Vec3 LevelItemLine::getLineDirAtDistance(float dist) {
    return getLineDirAtPercent(LineTrack::percentOfDistance(dist, getLineLength()));
}

Vec3 LevelItemLine::getLineDirAtPercent(float pct) {
    return LineTrack::dirAtPercent(track(), pct);
}

Vec3 LevelItemLine::getPositionStart(Vec3) const {
    const BezierSpline* s = LineTrack::splineOf(*this, spline);
    return s ? LineTrack::pointAtPercent(s, 0.0f) : getPosition();
}

Vec3 LevelItemLine::getPositionEnd(Vec3) const {
    const BezierSpline* s = LineTrack::splineOf(*this, spline);
    return s ? LineTrack::pointAtPercent(s, 1.0f) : getPosition();
}

void LevelItemLine::startInstance() {
    LevelItem::startInstance();
    setupLine();
}

void LevelItemLine::enableInstance() {
    LevelItem::enableInstance();
    ManagedUpdateController::RegisterUpdate(this);
}

void LevelItemLine::disableInstance() {
    LevelItem::disableInstance();
    ManagedUpdateController::UnregisterUpdate(this);
}

void LevelItemLine::ManagedUpdate() {
    if (enabled() && inRange)
        updateLineDots(engine::Time::timeSinceLevelLoad());
}

void LevelItemLine::setupLine() {
    BezierSpline* s = LineTrack::findSpline(*this, spline, true);
    if (!s)
        return;
    lineDots.build(*this, linePrefab.get(), LineTrack::dotCount(s->getLength(), distancePerDot));
}

void LevelItemLine::updateLineDots(float sceneSeconds) {
    if (lineDots.empty() || !(cycleTime > 0.0f))
        return;
    const float t = std::fmod(sceneSeconds, cycleTime) / cycleTime;
    const float step = 1.0f / static_cast<float>(lineDots.count());
    lineDots.place(track(), 0.0f, step, t, lineAngleOffset);
}

void LevelItemEndLine::startInstance() {
    LevelItemLine::startInstance();
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

void LevelItemEndLine::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemLine::updateFromEntry(entry);
    LevelItemEnd::disableStarChildrenAspirations(*this);
}
