/*
 * Shows a fraction as a vertical fill with an icon moving beside it, in a layout for one or two
 * steps. configureSteps picks the fill height and the icon's lowest point, and setSlidersToPos
 * reads both, so the layout has to be chosen before a fraction is shown. setPower reaches
 * setSlidersToPos either at once or through a routine, and sliderPos keeps the fraction last
 * shown.
 */
#include "modes/tavora/GameTimerViewTavora.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "obstacles/AnimAutoColorCycle.h"

ENGINE_REGISTER_COMPONENT(GameTimerViewTavora);

void GameTimerViewTavora::configureSteps(int newSteps) {
    // Zero and negative counts take the one-step layout too.
    if (newSteps <= 1) {
        if (pip1)
            pip1->gameObject()->setActive(false);
        if (pip2)
            pip2->gameObject()->setActive(false);
        sliderHeightMax = sliderHeightMax_1Ball;
        iconPosMin = iconPosMin_1Ball;
        if (outerParent)
            outerParent->setSizeDelta({stepWidth.x, stepHeight.x});
    } else if (newSteps == 2) {
        if (pip2)
            pip2->gameObject()->setActive(false);
        if (pip1) {
            pip1->gameObject()->setActive(true);
            pip1->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        }
        sliderHeightMax = sliderHeightMax_2Ball;
        iconPosMin = iconPosMin_2Ball;
        if (outerParent)
            outerParent->setSizeDelta({stepWidth.y, stepHeight.y});
    }
    // Redraws with the height and icon position just chosen; otherwise the old layout would stay
    // on screen until the next power change.
    setSlidersToPos(0.0f);
}

void GameTimerViewTavora::setSlidersToPos(float newPos) {
    sliderPos = newPos;
    // The fill is pinned to the bottom edge, so only its top moves: with a full height of 100, a
    // fraction of 0.5 makes it 50 tall.
    if (powerSlider)
        if (auto* rect = dynamic_cast<engine::RectTransform*>(powerSlider->transform()))
            rect->setInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Bottom, 0.0f,
                                                sliderHeightMax * newPos);
    // A fraction above 1 overfills the slider; the icon stops at the top.
    if (sliderIcon)
        sliderIcon->setLocalPosition(iconPosMin + (iconPosMax - iconPosMin) * std::clamp(newPos, 0.0f, 1.0f));
}

void GameTimerViewTavora::setPower(float powerPct, bool animated) {
    // Only one animation may drive sliderPos; a second one would pull the bar between two targets.
    stopAllRoutines();
    if (!animated) {
        setSlidersToPos(powerPct);
        return;
    }
    // Starting from the fraction on screen keeps a change made in mid-animation from jumping. From
    // 0.25 to 0.75, a progress of 0.5 shows 0.5.
    const float start = sliderPos;
    const bool rising = powerPct > start;
    startRoutine(Anim::interp(
        [this, start, powerPct](float p) {
            setSlidersToPos(start + (powerPct - start) * std::clamp(p, 0.0f, 1.0f));
        },
        {}, rising ? animTimeRaise : animTimeLower, 0.0f, rising ? animModeRaise : animModeLower));
}

void GameTimerViewTavora::reset() {
    // A rise still running would refill the bar emptied here.
    stopAllRoutines();
    setSlidersToPos(0.0f);
    setTavoraInactive();
    if (collectFlashPulse)
        collectFlashPulse->stop();
}

void GameTimerViewTavora::flashThing() {
    if (collectFlashPulse)
        collectFlashPulse->play();
}

void GameTimerViewTavora::setTavoraActive() {
    if (tavoraActive)
        tavoraActive->gameObject()->setActive(true);
}

void GameTimerViewTavora::setTavoraInactive() {
    if (tavoraActive)
        tavoraActive->gameObject()->setActive(false);
}
