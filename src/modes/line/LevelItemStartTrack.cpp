#include "modes/line/LevelItemStartTrack.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Tools.h"
#include "obstacles/BezierSpline.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(LevelItemStartLine);
ENGINE_REGISTER_COMPONENT(LevelItemStartGhost);

using engine::Vec3;

float LevelItemStartTrack::getLineLength() {
    return LineTrack::length(track());
}

Vec3 LevelItemStartTrack::getLineAtDistance(float dist) {
    return getLineAtPercent(LineTrack::percentOfDistance(dist, getLineLength()));
}

Vec3 LevelItemStartTrack::getLineAtPercent(float pct) {
    return LineTrack::pointAtPercent(track(), pct);
}

Vec3 LevelItemStartTrack::getLineDirAtDistance(float dist) {
    return getLineDirAtPercent(LineTrack::percentOfDistance(dist, getLineLength()));
}

Vec3 LevelItemStartTrack::getLineDirAtPercent(float pct) {
    return LineTrack::dirAtPercent(track(), pct);
}

Vec3 LevelItemStartTrack::getPositionStart(Vec3) const {
    const BezierSpline* s = LineTrack::splineOf(*this, spline);
    return s ? LineTrack::pointAtPercent(s, 0.0f) : getPosition();
}

Vec3 LevelItemStartTrack::getPositionEnd(Vec3) const {
    const BezierSpline* s = LineTrack::splineOf(*this, spline);
    return s ? LineTrack::pointAtPercent(s, 1.0f) : getPosition();
}

void LevelItemStartTrack::startInstance() {
    LevelItemStart::startInstance();
    setupLine();
}

void LevelItemStartTrack::enableInstance() {
    LevelItemStart::enableInstance();
    ManagedUpdateController::RegisterUpdate(this);
}

void LevelItemStartTrack::disableInstance() {
    LevelItemStart::disableInstance();
    ManagedUpdateController::UnregisterUpdate(this);
}

void LevelItemStartTrack::ManagedUpdate() {
    if (enabled() && inRange)
        updateLineDots(engine::Time::timeSinceLevelLoad());
}

void LevelItemStartTrack::setupLine() {
    BezierSpline* s = LineTrack::findSpline(*this, spline, true);
    if (!s)
        return;
    lineDots.build(*this, linePrefab.get(),
                   LineTrack::dotCount(s->getLength() - lineStartDistance, distancePerDot));
    if (lineDots.empty())
        return;
    firstSprite = lineDots.dots.front()->gameObject()->getComponentInChildren<engine::SpriteRenderer>(true);
    if (firstSprite)
        firstColor = firstSprite->color;
}

void LevelItemStartTrack::updateLineDots(float sceneSeconds) {
    if (lineDots.empty() || !(cycleTime > 0.0f))
        return;
    const float t = std::fmod(sceneSeconds, cycleTime) / cycleTime;
    if (firstSprite)
        firstSprite->setColor(engine::Color::lerp(PrismhopCamera::getBackgroundColor(), firstColor, t));
    const float length = getLineLength();
    const float s = length > 0.0f ? lineStartDistance / length : 0.0f;
    const float step = (1.0f - s) / static_cast<float>(lineDots.count());
    lineDots.place(track(), s, step, t, lineAngleOffset);
}

void LevelItemStartLine::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItemStartTrack::updateFromEntry(entry);
    if (!entry->customParams)
        return;
    const auto& p = *entry->customParams;
    chaserDelay = Tools::getFloat("chaserDelay", p, chaserDelay);
    chaserSpeed = Tools::getFloat("chaserSpeed", p, chaserSpeed);
    chaserStartOffset = Tools::getFloat("chaserOffset", p, chaserStartOffset);
    chaserContinueOffset = Tools::getFloat("chaserOffsetCont", p, chaserContinueOffset);
    chaserContinueDelay = Tools::getFloat("chaserDelayCont", p, chaserContinueDelay);
}

float RunnerChaser::speedAt(float d) const {
    if (!useDynamicMovementSpeed)
        return speed;
    const float span = boundingRangeStartMax.x - boundingRangeStartMax.y;
    if (span == 0.0f || !std::isfinite(span))
        return smoothSpeedRange.x;
    const float v = smoothSpeedRange.y + d * (smoothSpeedRange.x - smoothSpeedRange.y) / span;
    if (v < smoothSpeedRange.x)
        return smoothSpeedRange.x;
    return std::min(v, smoothSpeedRange.y);
}

RunnerChaser RunnerChaser::readFrom(const std::map<std::string, std::string>& p,
                                    const std::string& prefix) const {
    RunnerChaser r;
    r.delay = Tools::getFloat(prefix + "Delay", p, delay);
    r.speed = Tools::getFloat(prefix + "Speed", p, speed);
    r.startOffset = Tools::getFloat(prefix + "Offset", p, startOffset);
    r.continueOffset = Tools::getFloat(prefix + "OffsetCont", p, continueOffset);
    r.continueDelay = Tools::getFloat(prefix + "DelayCont", p, continueDelay);
    r.useDynamicMovementSpeed =
        Tools::getBool(prefix + "UseDynamicMovementSpeed", p, useDynamicMovementSpeed);
    r.smoothSpeedRange = {Tools::getFloat(prefix + "SmoothSpeedRangeOverrideX", p, smoothSpeedRange.x),
                          Tools::getFloat(prefix + "SmoothSpeedRangeOverrideY", p, smoothSpeedRange.y)};
    r.boundingRangeStartMax = {
        Tools::getFloat(prefix + "BoundingRangeStartMaxX", p, boundingRangeStartMax.x),
        Tools::getFloat(prefix + "BoundingRangeStartMaxY", p, boundingRangeStartMax.y)};
    return r;
}

void LevelItemStartGhost::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItemStartTrack::updateFromEntry(entry);
    if (!entry->customParams)
        return;
    const auto& p = *entry->customParams;
    bigGhostChaser = bigGhostChaser.readFrom(p, "chaser");
    littleGhostRunner = littleGhostRunner.readFrom(p, "runner");
    disableGhostChaser = Tools::getBool("disableGhostChaser", p, disableGhostChaser);
}
