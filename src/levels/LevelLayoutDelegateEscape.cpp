/*
 * Gives the rings of an endless escape course their start angles and mirrors reversed items before
 * the inherited stacking places them. updateStartPos has to run first, since it fetches the mode
 * that supplies the turn steps; without one, placeNextItem goes straight to the stacking.
 * angleAccumulator carries the heading from ring to ring.
 */
#include "levels/LevelLayoutDelegateEscape.h"

#include <cmath>

#include "framework/TimeModel.h"
#include "framework/debug/CustomDebug.h"
#include "items/ActiveModeHandler.h"
#include "levels/LevelDebugLog.h"
#include "levels/LevelItemModes.h"

IEscapeLayoutTurns* LevelLayoutDelegateEscape::turns() const {
    return dynamic_cast<IEscapeLayoutTurns*>(escapeEndlessMode.get());
}

void LevelLayoutDelegateEscape::updateStartPos() {
    levelDebugLog("updateStartPos");
    angleAccumulator = 0.0f;
    LevelLayoutDelegateStackVertInverted::updateStartPos();
    // Dropped first so that a mode kept from an earlier course does not live on when the active
    // one offers no turns.
    escapeEndlessMode = nullptr;
    if (dynamic_cast<IEscapeLayoutTurns*>(ActiveModeHandler::mode.get()))
        escapeEndlessMode = ActiveModeHandler::mode;
    if (!escapeEndlessMode)
        CustomDebug::Log("Using LevelLayoutDelegateEscape, but couldn't find an escape mode controller");
}

void LevelLayoutDelegateEscape::placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems,
                                              int index, int total) {
    if (IEscapeLayoutTurns* mode = turns(); mode && item) {
        // The flipped flag records the mirroring already applied, so placing an item again does
        // not mirror it twice, and one no longer reversed is mirrored back.
        if (item->reversed != item->flipped) {
            const engine::Vec3 s = item->transform()->localScale();
            item->transform()->setLocalScale({-s.x, s.y, s.z});
            item->flipped = !item->flipped;
        }
        if (auto* ring = dynamic_cast<LevelItemEscape*>(item)) {
            // A ring of neither kind keeps its start angle and leaves the accumulator as it was.
            if (ring->kind == EscapeModeObstacleKind::Outside) {
                angleAccumulator += mode->outsideTurn();
                setItemAngle(ring, angleAccumulator);
            } else if (ring->kind == EscapeModeObstacleKind::Inside) {
                angleAccumulator += mode->insideTurn();
                setItemAngle(ring, angleAccumulator);
            }
            // The ring took its angle from the unreduced value.
            if (angleAccumulator > 360.0f)
                angleAccumulator -= 360.0f;
        }
    }
    LevelLayoutDelegateStackVertInverted::placeNextItem(item, activeItems, index, total);
}

void LevelLayoutDelegateEscape::setItemAngle(LevelItemEscape* item, float angle) {
    if (!item)
        return;
    IEscapeLayoutTurns* mode = turns();
    const float cycle = mode ? mode->turnCycleTime() : 0.0f;
    float phase = 0.0f;
    // A cycle of no length has no phase; it never divides by zero.
    if (cycle > 0.0f)
        phase = std::fmod(
            TimeModel::Instance().fixedTimeSinceLoad(TimeModel::Channel::Level) * 360.0f / cycle, 360.0f);
    // With a cycle of 4 seconds and 5 seconds elapsed, the phase is 450 reduced to 90 degrees, so
    // a target of 120 gives 30, or -30 for a reversed ring.
    item->startAngles.z = item->reversed ? phase - angle : angle - phase;
}
