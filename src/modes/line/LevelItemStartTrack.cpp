/*
 * Reads the motion settings of the runner and chaser from a level entry's custom parameters, and
 * works out a ghost's speed from a distance. It also fades the track's first dot. Settings absent
 * from the entry fall back to the values already held.
 */
#include "modes/line/LevelItemStartTrack.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Tools.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(LevelItemStartLine);
ENGINE_REGISTER_COMPONENT(LevelItemStartGhost);

void LevelItemStartTrack::dotsBuilt() {
    if (lineDots.empty())
        return;
    firstSprite = lineDots.dots.front()->gameObject()->getComponentInChildren<engine::SpriteRenderer>(true);
    // The original colour is kept because cycleAt overwrites the sprite's own; fading towards the
    // overwritten one would lose it.
    if (firstSprite)
        firstColor = firstSprite->color;
}

// The first dot fades in out of the background on every cycle.
void LevelItemStartTrack::cycleAt(float t) {
    if (firstSprite)
        firstSprite->setColor(engine::Color::lerp(PrismhopCamera::getBackgroundColor(), firstColor, t));
}

void LevelItemStartLine::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItemStartTrack::updateFromEntry(entry);
    // The track itself is already updated here; only the chaser values stay as they were.
    if (!entry->customParams)
        return;
    RunnerChaser::readMotion(*entry->customParams, "chaser", chaserDelay, chaserSpeed, chaserStartOffset,
                             chaserContinueDelay, chaserContinueOffset);
}

// The fixed speed, or one that runs in a straight line from smoothSpeedRange.y at d = 0 to
// smoothSpeedRange.x at d = span, held between the two. With speeds (1, 3) and bounds (6, 2) the
// span is 4, so d = 2 gives 2, and d = 5 gives 0.5, raised to 1.
float RunnerChaser::speedAt(float d) const {
    if (!useDynamicMovementSpeed)
        return speed;
    const float span = boundingRangeStartMax.x - boundingRangeStartMax.y;
    // A zero or non-finite span cannot be divided by usefully, so the lower speed is used.
    if (span == 0.0f || !std::isfinite(span))
        return smoothSpeedRange.x;
    const float v = smoothSpeedRange.y + d * (smoothSpeedRange.x - smoothSpeedRange.y) / span;
    if (v < smoothSpeedRange.x)
        return smoothSpeedRange.x;
    return std::min(v, smoothSpeedRange.y);
}

RunnerChaser RunnerChaser::readFrom(const std::map<std::string, std::string>& p,
                                    const std::string& prefix) const {
    // Works on a copy, so the settings it is called on stay unchanged until the caller assigns the
    // result.
    RunnerChaser r = *this;
    readMotion(p, prefix, r.delay, r.speed, r.startOffset, r.continueDelay, r.continueOffset);
    r.useDynamicMovementSpeed =
        Tools::getBool(prefix + "UseDynamicMovementSpeed", p, useDynamicMovementSpeed);
    r.smoothSpeedRange = {Tools::getFloat(prefix + "SmoothSpeedRangeOverrideX", p, smoothSpeedRange.x),
                          Tools::getFloat(prefix + "SmoothSpeedRangeOverrideY", p, smoothSpeedRange.y)};
    r.boundingRangeStartMax = {
        Tools::getFloat(prefix + "BoundingRangeStartMaxX", p, boundingRangeStartMax.x),
        Tools::getFloat(prefix + "BoundingRangeStartMaxY", p, boundingRangeStartMax.y)};
    return r;
}

void RunnerChaser::readMotion(const std::map<std::string, std::string>& p, const std::string& prefix,
                              float& delay, float& speed, float& startOffset, float& continueDelay,
                              float& continueOffset) {
    // Each reference is both fallback and result. The prefix completes the key: "chaser" reads
    // chaserDelay, chaserSpeed, chaserOffset and so on.
    delay = Tools::getFloat(prefix + "Delay", p, delay);
    speed = Tools::getFloat(prefix + "Speed", p, speed);
    startOffset = Tools::getFloat(prefix + "Offset", p, startOffset);
    continueOffset = Tools::getFloat(prefix + "OffsetCont", p, continueOffset);
    continueDelay = Tools::getFloat(prefix + "DelayCont", p, continueDelay);
}

void LevelItemStartGhost::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItemStartTrack::updateFromEntry(entry);
    if (!entry->customParams)
        return;
    const auto& p = *entry->customParams;
    // The current settings are the fallback for their own replacement, so an entry may override
    // just a few.
    bigGhostChaser = bigGhostChaser.readFrom(p, "chaser");
    littleGhostRunner = littleGhostRunner.readFrom(p, "runner");
    // This key stands alone, without the chaser or runner prefix.
    disableGhostChaser = Tools::getBool("disableGhostChaser", p, disableGhostChaser);
}
