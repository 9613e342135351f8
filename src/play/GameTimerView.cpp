/*
 * Keeps the run's score on screen and floats a "+N" where points are earned. A new score goes
 * through setScore, which either draws it at once through assignScore or moves a target that
 * ManagedUpdate counts toward on later frames. Digit pictures and the number text share one score,
 * and assignSpriteScore decides which of the two is visible. The "+N" effects run apart from the
 * score: they take instances from a pool created on demand, share one timeline of start delays,
 * and switch their instance off when the animation ends.
 */
#include "play/GameTimerView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/TimerAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "framework/GameplayEvents.h"
#include "framework/Tools.h"
#include "play/ScoreAddSpriteView.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(GameTimerView);
ENGINE_REGISTER_UI_ACTION(GameTimerView, pauseGame);

void GameTimerView::awake() {
    ensurePool();
    standardPosition = {0, -40, 0};
    topBannerPosition = {0, -80, 0};
}

void GameTimerView::start() {
    // Draws the first 0 directly. setScore would return early here, because currentScore already
    // is 0 and nothing would be painted.
    assignScore(0.0f);
    // The button is made almost transparent but stays active.
    if (SettingsModel::Instance().screenshotMode && pauseBtn)
        Tools::setAlpha(pauseBtn.get(), 0.00390625f);
}

void GameTimerView::onEnable() {
    // Registration passes a raw this, so it has to be paired with the removal in onDisable.
    // Between the two, ManagedUpdate can be called.
    ManagedUpdateController::RegisterUpdate(this);
}

void GameTimerView::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

// Creates the pool on first need and does nothing afterwards, so warmup and the spawn methods do
// not depend on awake having run.
void GameTimerView::ensurePool() {
    if (!prefabPool)
        prefabPool = std::make_unique<PrefabPool>(gameObject());
}

void GameTimerView::warmup() {
    ensurePool();
    if (scoreAddPrefab)
        prefabPool->warmup(scoreAddPrefab.get(), poolSizeScoreAdd);
    if (scoreAddSpritePrefab)
        prefabPool->warmup(scoreAddSpritePrefab.get(), poolSizeScoreAdd);
}

void GameTimerView::reset() {
    setScore(0.0f, false);
    if (scoreParent)
        scoreParent->setActive(GameModeModel::ShowScore(AppModel::ActiveMode()));
}

// The change is measured from currentScore, which takes the new value at once even while the
// displayed number is still counting. Going from 100 to 150 and then to 180 during the count
// therefore gives changes of 50 and 30, not a second change measured from the half-counted number.
float GameTimerView::setScore(float newScore, bool animated) {
    const float change = newScore - currentScore;
    // No nonzero float is smaller than denorm_min, so this stops only a change of exactly zero.
    if (std::fabs(change) < std::numeric_limits<float>::denorm_min())
        return 0.0f;
    if (animated && animateScoreCollect) {
        startCollecting(change);
        currentScore = newScore;
    } else {
        assignScore(newScore);
    }
    return change;
}

void GameTimerView::accomodateTopBanner(bool topBanner) {
    if (!shifter)
        return;
    // Both places are absolute, so repeated calls with the same argument do not move the score
    // further.
    const engine::Vec3 place = topBanner ? topBannerPosition : standardPosition;
    // An interface element's offset is from its anchors (the top of the screen); its local position
    // is from the parent's centre and would put the score in the middle of the screen.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(shifter.get()))
        rect->setAnchoredPosition({place.x, place.y});
    else
        shifter->setLocalPosition(place);
}

// Also switches on the tint for the "+N" effects. They read the colour at each step, so those
// already floating change too.
void GameTimerView::setScoreColor(engine::Color colour) {
    scoreColorActive = true;
    scoreColor = colour;
    if (score)
        score->color = colour;
    for (auto& image : scoreSprites)
        if (image)
            image->color = colour;
}

void GameTimerView::setInk(engine::Color ink) {
    setScoreColor(ink);
    if (!pauseBtn)
        return;
    for (engine::Image* image : pauseBtn->getComponentsInChildren<engine::Image>(true))
        image->color = ink.withAlpha(image->color.a);
}

void GameTimerView::show() {
    // The mode is asked again each time, so show cannot reveal the score in a mode that does not
    // display one.
    if (score && scoreParent)
        scoreParent->setActive(GameModeModel::ShowScore(AppModel::ActiveMode()));
}

void GameTimerView::hide() {
    if (score && scoreParent)
        scoreParent->setActive(false);
}

void GameTimerView::assignScore(float newScore) {
    // All three values are set together, which drops a count-up in progress; a stale collectTarget
    // would otherwise be the base of the next one.
    displayScore = currentScore = collectTarget = newScore;
    collecting = false;
    if (SettingsModel::Instance().screenshotMode) {
        if (scoreParent)
            scoreParent->setActive(false);
        if (scoreSpriteParent)
            scoreSpriteParent->setActive(false);
        // Leaves before assignSpriteScore, which would switch one of the two parents back on.
        return;
    }
    assignSpriteScore(engine::Mathf::roundToInt(newScore));
}

// Pictures cover up to three digits. From 1000 on, or when no digit images are assigned, the
// number text takes over and the picture parent is hidden.
void GameTimerView::assignSpriteScore(int n) {
    if (n > 999 || scoreSprites.empty()) {
        if (scoreTextParent)
            scoreTextParent->setActive(true);
        if (scoreSpriteParent)
            scoreSpriteParent->setActive(false);
        if (score)
            score->setText(Formatter::commaSep(n));
        return;
    }
    if (scoreTextParent)
        scoreTextParent->setActive(false);
    if (scoreSpriteParent)
        scoreSpriteParent->setActive(true);
    // A negative score is drawn as 0 in pictures.
    const int value = std::max(n, 0);
    // Digits fill from the left and -1 marks an unused place: 305 gives 3, 0, 5, while 42 gives 4,
    // 2, -1.
    int digits[3] = {-1, -1, -1};
    if (value >= 100) {
        digits[0] = value / 100;
        digits[1] = value / 10 % 10;
        digits[2] = value % 10;
    } else if (value >= 10) {
        digits[0] = value / 10;
        digits[1] = value % 10;
    } else {
        digits[0] = value;
    }
    for (size_t i = 0; i < scoreSprites.size() && i < 3; ++i) {
        engine::Image* image = scoreSprites[i].get();
        if (!image)
            continue;
        const int d = digits[i];
        // An unused place, or a digit without a picture, clears the sprite; otherwise the image
        // would keep a digit from an earlier, longer score.
        image->sprite = d >= 0 && d < static_cast<int>(digitSprites.size()) ? digitSprites[d] : nullptr;
    }
}

void GameTimerView::startCollecting(float delta) {
    // Adds to the target rather than replacing it, so a gain during a count-up extends it.
    collectTarget += delta;
    // The rate is in points per second and follows the latest change: 120 points take about one
    // second, 10 points run at the minimum of 50 and take 0.2 seconds, and 5000 run at 2000 and
    // take 2.5.
    collectionRate = std::clamp(std::fabs(delta), collectionRateMin, collectionRateMax);
    collecting = true;
}

void GameTimerView::stopCollecting() {
    displayScore = collectTarget;
    collecting = false;
}

void GameTimerView::ManagedUpdate() {
    if (!collecting)
        return;
    const float d = engine::Time::deltaTime();
    if (collectTarget < displayScore) {
        displayScore -= collectionRate * d;
        // A step can pass the target, so stopCollecting snaps to it before the text is written
        // below. Counting up from 98 to 100 with a step of 5 shows 100, never 103.
        if (displayScore < collectTarget)
            stopCollecting();
    } else if (collectTarget > displayScore) {
        displayScore += collectionRate * d;
        if (displayScore > collectTarget)
            stopCollecting();
    } else {
        stopCollecting();
    }
    showScoreText(displayScore);
}

void GameTimerView::showScoreText(float value) {
    if (score)
        score->setText(Formatter::commaSep(engine::Mathf::roundToInt(value)));
}

// Each call claims a start slot, so it must be made once per effect. lastEffectTime may lie in the
// future: with a gap of 0.15, three calls at time 10 return 0, 0.15 and 0.30 and leave it at
// 10.30.
float GameTimerView::nextEffectDelay() {
    const float now = engine::Time::timeSinceLevelLoad();
    float delay = 0.0f;
    if (now - lastEffectTime < minEffectTime) {
        delay = minEffectTime - (now - lastEffectTime);
        lastEffectTime = now + delay;
    } else {
        lastEffectTime = now;
    }
    return delay;
}

void GameTimerView::spawnScoreDeltaEffect(float delta, engine::Vec3 fromPos) {
    const int n = engine::Mathf::roundToInt(delta);
    // A change that rounds to zero gets no effect.
    if (n == 0)
        return;
    static constexpr int pictured[] = {1, 2, 3, 4, 5, 6, 10, 20, 25, 40, 50, 75, 100, 200};
    if (std::find(std::begin(pictured), std::end(pictured), n) != std::end(pictured))
        spawnSpriteDeltaEffect(n, fromPos);
    else
        spawnDeltaEffect("+" + std::to_string(n), fromPos);
}

namespace {

// Fades in over the first tenth of the effect and out over the last.
float effectAlpha(float p) {
    // At p = 0.05 the alpha is 0.5, and at 0.95 it is 0.5 again on the way out.
    if (p < 0.1f)
        return std::clamp(p / 0.1f, 0.0f, 1.0f);
    if (p > 0.9f)
        return std::clamp(1.0f - (p - 0.9f) / 0.1f, 0.0f, 1.0f);
    return 1.0f;
}

} // namespace

void GameTimerView::spawnSpriteDeltaEffect(int n, engine::Vec3 startPos) {
    ensurePool();
    engine::GameObject* made =
        scoreAddSpritePrefab ? prefabPool->getInstance(scoreAddSpritePrefab.get()) : nullptr;
    ScoreAddSpriteView* view = made ? made->getComponent<ScoreAddSpriteView>() : nullptr;
    // Without a prefab, a view or a picture for n, the amount is floated as text instead, and an
    // instance already taken is switched off first.
    if (!view || !view->show(n)) {
        if (made)
            made->setActive(false);
        spawnDeltaEffect("+" + Formatter::commaSep(n), startPos);
        return;
    }
    // Claimed only once the text fallback is ruled out, since spawnDeltaEffect claims its own slot
    // and one effect would otherwise use two.
    const float delay = nextEffectDelay();
    made->transform()->setParent(spriteParent.get(), false);
    const engine::Vec3 end =
        startPos + engine::Vec3::up() * riseBetween(scoreSpriteFloatDistMin, scoreSpriteFloatDistMax);
    // The callbacks run on later frames, so they hold Refs and test them before each use.
    engine::Ref<engine::GameObject> instance = made;
    engine::Ref<ScoreAddSpriteView> effect = view;
    startRoutine(Anim::interp(
        [this, instance, effect, startPos, end](float p) {
            if (!instance || !effect)
                return;
            const float s = Anim::getPct(p, 1.0f, scoreScaleMode);
            instance->transform()->setLocalScale({s, s, s});
            // Clamped, unlike the scale, so an easing mode that passes 1 can enlarge the effect
            // but not carry it beyond its end point.
            const float m = std::clamp(Anim::getPct(p, 1.0f, scoreFloatMode), 0.0f, 1.0f);
            instance->transform()->setLocalPosition(startPos + (end - startPos) * m);
            if (scoreColorActive)
                effect->spriteColor = scoreColor;
            effect->setAlpha(effectAlpha(p));
        },
        [effect](float) {
            if (effect)
                effect->setAlpha(0.0f);
        },
        1.0f, delay, Anim::Modes::Linear,
        [instance] {
            if (instance)
                instance->setActive(false);
        }));
}

void GameTimerView::spawnDeltaEffect(const std::string& content, engine::Vec3 fromPos) {
    ensurePool();
    if (!scoreAddPrefab)
        return;
    engine::GameObject* made = prefabPool->getInstance(scoreAddPrefab.get());
    made->transform()->setParent(fxParent.get(), true);
    // A pooled instance can still carry the scale and position its last animation left, so both
    // are set afresh.
    made->transform()->setLocalScale({1, 1, 1});
    made->transform()->setLocalPosition({});
    // The prefab may hold an interface text, a world text or both; whichever is found is filled
    // and painted.
    engine::Ref<engine::Text> uiText = made->getComponentInChildren<engine::Text>(true);
    engine::Ref<engine::TextRenderer> worldText = made->getComponentInChildren<engine::TextRenderer>(true);
    if (uiText)
        uiText->setText(content);
    if (worldText)
        worldText->text = content;
    const float delay = nextEffectDelay();
    const engine::Vec3 end = fromPos + engine::Vec3::up() * riseBetween(scoreFloatDistMin, scoreFloatDistMax);
    engine::Ref<engine::GameObject> instance = made;
    // Reads the tint at each call instead of copying it, and falls back to white while no score
    // colour is set.
    auto paint = [this, uiText, worldText](float alpha) {
        engine::Color c = scoreColorActive ? scoreColor : engine::Color::white();
        c.a = alpha;
        if (uiText)
            uiText->color = c;
        if (worldText)
            worldText->color = c;
    };
    startRoutine(Anim::interp(
        [this, instance, paint, fromPos, end](float p) {
            if (!instance)
                return;
            const float s = Anim::getPct(p, 1.0f, scoreScaleMode);
            instance->transform()->setLocalScale({s, s, s});
            const float m = std::clamp(Anim::getPct(p, 1.0f, scoreFloatMode), 0.0f, 1.0f);
            instance->transform()->setLocalPosition(fromPos + (end - fromPos) * m);
            paint(effectAlpha(p));
        },
        [paint](float) { paint(0.0f); }, 1.0f, delay, Anim::Modes::Linear,
        [instance] {
            if (instance)
                instance->setActive(false);
        }));
}

void GameTimerView::pauseGame() {
    // Only raises the request; no state of this view changes.
    GameplayEvents::RequestPause.raise();
}
