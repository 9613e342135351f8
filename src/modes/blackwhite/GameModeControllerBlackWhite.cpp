/*
 * Keeps the background in the ball's colour and shows the timer, some stars, the start item and
 * the titles in a contrasting one. Late updates compare the ball's colour with bgColor; a
 * difference starts a fade, and applyBackgroundColor passes its steps to the camera and to what
 * stands in front. activate has to pick the bright and the dark colour first, as the contrast is
 * chosen from those two. Level items get alternating colourings, at set-up in normal levels and at
 * spawning in endless play.
 */
#include "modes/blackwhite/GameModeControllerBlackWhite.h"

#include <algorithm>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "framework/Extensions.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItemBlackWhite.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/GameTimerView.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerBlackWhite);

using Preset = ColorModel::Preset;

namespace {

bool sameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

float brightness(engine::Color c) {
    return std::max({c.r, c.g, c.b});
}

// Items alternate colourings; an item that does not advance the count shares its predecessor's.
void takeColouring(LevelItemBlackWhite& item, int& count) {
    // Starting from 0, items that advance, advance, stay and advance get the counts 1, 2, 2 and 3,
    // so odd, even, even and odd.
    if (item.advanceOdd)
        ++count;
    item.setOdd(count % 2 == 1);
}

} // namespace

void GameModeControllerBlackWhite::onEnable() {
    GameModeControllerFreedomFamily::onEnable();
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerBlackWhite::onDisable() {
    GameModeControllerFreedomFamily::onDisable();
    ManagedUpdateController::UnregisterLateUpdate(this);
}

void GameModeControllerBlackWhite::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerFreedomFamily::activate(delegate, camera);
    if (ColorModel::instance)
        ColorModel::instance->enableRandomColors(2);
    const engine::Color blue = ColorModel::getColor(Preset::Blue);
    const engine::Color gold = ColorModel::getColor(Preset::Gold);
    // Blue alone is measured, by its strongest channel, and gold takes the other role. A blue of
    // (0.1, 0.2, 0.9) has brightness 0.9 and becomes highVColor. setupBackgrounds must come after
    // this, because beeInvert picks from the two.
    const bool blueIsBright = brightness(blue) > 0.5f;
    highVColor = blueIsBright ? blue : gold;
    lowVColor = blueIsBright ? gold : blue;
    setupBackgrounds();
}

void GameModeControllerBlackWhite::reset() {
    GameModeControllerFreedomFamily::reset();
    setupBackgrounds();
}

void GameModeControllerBlackWhite::setupBackgrounds() {
    colorFadeEnd = ColorModel::getColor(bgColor);
    applyBackgroundColor(colorFadeEnd);
}

void GameModeControllerBlackWhite::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
}

void GameModeControllerBlackWhite::prepareTimer(GameTimerView* timer) {
    // The colour is set at once because applyBackgroundColor would reach this timer only at its
    // next call.
    gameTimer = timer;
    if (timer)
        timer->setScoreColor(invertedColor);
}

// Endless play prefers endlessStartColor. Without one, and in normal levels, the start item's
// endlessForceSwitch decides, or blue when there is no start item. The call at the end then turns
// a None or random preset into blue or gold.
ColorModel::Preset GameModeControllerBlackWhite::getStartColorWithLookAhead() {
    if (GameModeModel::isPlayingEndless() && endlessStartColor != Preset::None)
        startColor = endlessStartColor;
    else
        startColor = startItem ? startItem->endlessForceSwitch : Preset::Blue;
    return getStartColorNoLookAhead();
}

ColorModel::Preset GameModeControllerBlackWhite::getStartColorNoLookAhead() {
    switch (startColor) {
    case Preset::None:
    case Preset::Random:
    case Preset::Random3:
    case Preset::RandomBlueGold:
        return ColorModel::randomBlueGold();
    default:
        // The pairs and the plain colours as the base gives them.
        return GameModeController::getStartColorNoLookAhead();
    }
}

void GameModeControllerBlackWhite::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeControllerFreedomFamily::setupStartItem(obstacleParent);
    startItemBlackWhite = dynamic_cast<LevelItemStartBlackWhite*>(startItem.get());
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (GameModeModel::isPlayingEndless() || !items || !startItem)
        return;
    // The count starts at 0 after the start item, so the first item that advances it is odd.
    // Endless play returns above and is numbered in endlessItemSpawned, with a count kept between
    // spawns.
    int count = 0;
    for (LevelItem* item = items->getNextItem(startItem.get()); item; item = items->getNextItem(item))
        if (auto* bw = dynamic_cast<LevelItemBlackWhite*>(item))
            takeColouring(*bw, count);
}

void GameModeControllerBlackWhite::endlessItemSpawned(LevelItem* item) {
    if (auto* bw = dynamic_cast<LevelItemBlackWhite*>(item))
        takeColouring(*bw, endlessItemsSpawned);
}

void GameModeControllerBlackWhite::beginGame() {
    GameModeController::beginGame();
    if (!startItemBlackWhite || startItemBlackWhite->hideFirstSwitcher)
        hideFirstSwitcher();
}

// The fade is started and ended within this call, so the background takes on a newly tracked
// ball's colour without a transition.
void GameModeControllerBlackWhite::trackBall(bool firstBall) {
    GameModeControllerFreedomFamily::trackBall(firstBall);
    updateBackgrounds();
    updateBackgroundFade(false);
}

void GameModeControllerBlackWhite::ManagedLateUpdate() {
    updateBackgrounds();
    updateBackgroundFade(true);
}

void GameModeControllerBlackWhite::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
    // applyBackgroundColor runs on colour changes, so a star that spawns between two of them has
    // to take the current contrast colour here.
    if (itemShouldToggleColor(item))
        item->setItemColor(invertedColor);
}

bool GameModeControllerBlackWhite::itemShouldToggleColor(Collectible* item) {
    if (!item || item->type != Collectible::Type::Star)
        return false;
    const int count = item->getCollectCount();
    return count >= 1 && count <= 5;
}

bool GameModeControllerBlackWhite::collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                               engine::GameObject* paddle) {
    return !item || item->type != Collectible::Type::Star;
}

void GameModeControllerBlackWhite::itemCollected(Collectible* item, ColorBall* ball,
                                                 engine::GameObject* paddle) {
    if (item && item->type == Collectible::Type::Star) {
        if (IGameEffects::active)
            IGameEffects::active->spawnStars(item, backgroundInverted()
                                                       ? IGameEffects::StarCollectType::BWInverted
                                                       : IGameEffects::StarCollectType::BWNormal);
        if (audioModel && audioModel->collectStar)
            audioModel->Play(audioModel->collectStar.get());
        return;
    }
    itemCollectedSafeSwitchers(item, nullptr, nullptr);
}

// Switchers are enabled first and cleared near the ball afterwards; the other way round, enabling
// could bring the cleared ones back. The ball's position is read after the return to the safe
// switcher, with a reach of its size plus 0.5.
void GameModeControllerBlackWhite::continueGame(LevelItem* hitObstacle) {
    continueFromLastSafeSwitcher();
    enableItemSwitchers();
    clearNearestSwitcher(SwitcherClearing::Overlap);
    auto* bw = dynamic_cast<LevelItemBlackWhite*>(lastCollectedItem.get());
    if (!bw || !activeBall)
        return;
    bw->disableSwitcherNear(activeBall->getPosition(), activeBall->getSize() + 0.5f);
}

engine::GameObject* GameModeControllerBlackWhite::gameContinued(bool backgroundContinue) {
    engine::GameObject* effect = GameModeControllerFreedomFamily::gameContinued(backgroundContinue);
    if (effect)
        Extensions::RecolorParticlesPreserveAlpha(effect, beeInvert(getBackgroundColor()));
    return effect;
}

// ---- the background ----

void GameModeControllerBlackWhite::updateBackgrounds() {
    if (!activeBall)
        return;
    if (activeBall->colorType == bgColor) {
        // A run start may reshuffle the palette after the ball took its colour; the background
        // follows at once, or the ball would show against the other colour.
        const engine::Color now = ColorModel::getColor(bgColor);
        // A running fade is left to finish; the first check after it catches a changed palette.
        if (colorFadeTime <= 0.0f && !sameColor(now, colorFadeEnd)) {
            colorFadeEnd = now;
            applyBackgroundColor(now);
        }
        return;
    }
    // The old colour has to be read before bgColor is overwritten.
    const engine::Color from = ColorModel::getColor(bgColor);
    bgColor = activeBall->colorType;
    beginColorFade(from, ColorModel::getColor(bgColor));
}

void GameModeControllerBlackWhite::beginColorFade(engine::Color from, engine::Color to) {
    // A change within a running fade starts from what is on screen, not from the palette colour.
    if (colorFadeTime > 0.0f)
        from = getBackgroundColor();
    colorFadeStart = from;
    colorFadeEnd = to;
    colorFadeTime = colorFadeTimeMax;
}

void GameModeControllerBlackWhite::updateBackgroundFade(bool animated) {
    if (colorFadeTime <= 0.0f)
        return;
    if (!animated) {
        colorFadeTime = 0.0f;
        applyBackgroundColor(colorFadeEnd);
        return;
    }
    // The time counts down, so p is the share of the old colour still left: 1 shows
    // colorFadeStart, 0.25 mixes a quarter of it with three quarters of colorFadeEnd, and 0 is the
    // end colour. The clamp is needed because the lerp does not limit p itself.
    colorFadeTime =
        std::max(colorFadeTime - TimeModel::Instance().deltaTime(TimeModel::Channel::Level), 0.0f);
    const float p = std::clamp(Anim::getPct(colorFadeTime, colorFadeTimeMax, colorFadeMode), 0.0f, 1.0f);
    applyBackgroundColor(engine::Color::lerpUnclamped(colorFadeEnd, colorFadeStart, p));
}

void GameModeControllerBlackWhite::applyBackgroundColor(engine::Color color) {
    if (gameCamera && gameCamera->mCam)
        gameCamera->mCam->backgroundColor = color;
    invertedColor = beeInvert(color);
    if (gameTimer)
        gameTimer->setScoreColor(invertedColor);
    for (Collectible* c : Collectible::ActiveSpawners)
        if (itemShouldToggleColor(c))
            c->setItemColor(invertedColor);
    if (startItemBlackWhite)
        startItemBlackWhite->setColor(invertedColor);
    if (modeTitleStart)
        modeTitleStart->setColor(invertedColor);
    if (modeTitleEnd)
        modeTitleEnd->setColor(invertedColor);
}

// In a fade the mixed colour is passed in, so on the way from dark to bright the contrast changes
// from highVColor to lowVColor when the strongest channel reaches 0.5.
engine::Color GameModeControllerBlackWhite::beeInvert(engine::Color color) const {
    return brightness(color) < 0.5f ? highVColor : lowVColor;
}

// During a fade the camera holds the mixed colour, which beginColorFade needs as its new start;
// without a camera the end colour stands in.
engine::Color GameModeControllerBlackWhite::getBackgroundColor() const {
    if (gameCamera && gameCamera->mCam)
        return gameCamera->mCam->backgroundColor;
    return colorFadeEnd;
}
