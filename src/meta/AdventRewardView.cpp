/*
 * Runs a reward box from being shown, through one tap, to its opening animation. show stores the
 * look and the tap action; openReward stores the opening action and starts openSequence, which
 * each kind of box animates in its own way. Every sequence calls fireOpened at its paying moment
 * and ends in finishOpenAfter, which sets the Open state and redraws through setupView. Scene
 * references are optional: a missing one skips its effect or step, and the opening action still
 * runs.
 */
#include "meta/AdventRewardView.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIActions.h"
#include "framework/Anim.h"
#include "framework/Extensions.h"
#include "obstacles/AnimAutoBase.h"

ENGINE_REGISTER_COMPONENT(AdventRewardView);
ENGINE_REGISTER_COMPONENT(LunarNewYearRewardView);
ENGINE_REGISTER_COMPONENT(YulebrightRewardView);
ENGINE_REGISTER_UI_ACTION(AdventRewardView, tap);

namespace {

// How far a box wiggles and its lid flips.
const engine::Vec3 kTilt{0.0f, 0.0f, -15.0f};

void playParticle(engine::ParticleSystem* particle) {
    if (particle)
        particle->play();
}

} // namespace

void AdventRewardView::setActive(engine::GameObject* object, bool on) {
    if (object)
        object->setActive(on);
}

// Runs from awake, so a box pulses until its first show decides otherwise.
void AdventRewardView::init() {
    if (pulser)
        pulser->setEnabled(true);
}

void AdventRewardView::hide() {
    setActive(visibleParent.get(), false);
}

// Leaves the drawing to the overrides, which call setupView once viewState is set. A second show
// replaces a tap action that was not used.
void AdventRewardView::show(AdventViewState initialState, Action tapAction, bool pulse) {
    onTap = std::move(tapAction);
    setActive(visibleParent.get(), true);
    viewState = initialState;
    if (pulser)
        pulser->setEnabled(pulse);
}

bool AdventRewardView::isPulsing() const {
    return pulser && pulser->enabled();
}

void AdventRewardView::tap() {
    // The action is taken out and the member cleared before the call, because the action may call
    // show and store a new one; clearing afterwards would erase it. The explicit nullptr is needed
    // since a moved-from std::function has an unspecified value.
    if (auto action = std::move(onTap)) {
        onTap = nullptr;
        action();
    }
}

void AdventRewardView::openReward(Action andThen) {
    onBoxOpen = std::move(andThen);
    openSequence();
}

void AdventRewardView::fireOpened() {
    // Same order as in tap: the opening's action may start another openReward, whose action must
    // survive.
    if (auto opened = std::move(onBoxOpen)) {
        onBoxOpen = nullptr;
        opened();
    }
}

// The plain box has no animation, so it pays at once and only the change to Open waits for
// openDelay.
void AdventRewardView::openSequence() {
    fireOpened();
    startRoutine(finishOpenAfter(openDelay));
}

// Until the wait ends getState still reports the state from before the opening, although the
// action has already run.
engine::Routine AdventRewardView::finishOpenAfter(float seconds) {
    co_await engine::wait(seconds);
    viewState = AdventViewState::Open;
    setupView();
}

// ---- the envelope ----

void LunarNewYearRewardView::init() {
    AdventRewardView::init();
    if (wiggleParent)
        wiggleParent->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

// The base call comes first because setupView reads the viewState it stores.
void LunarNewYearRewardView::show(AdventViewState initialState, Action tapAction, bool pulse) {
    AdventRewardView::show(initialState, std::move(tapAction), pulse);
    setupView();
}

void LunarNewYearRewardView::showLook(bool closed, bool open, bool ad, bool opening) {
    setActive(envClosed.get(), closed);
    setActive(envOpen.get(), open);
    setActive(envAd.get(), ad);
    setActive(envOpening.get(), opening);
}

// Always turns the opening look off, so the call from finishOpenAfter swaps it for the open
// envelope.
void LunarNewYearRewardView::setupView() {
    showLook(viewState == AdventViewState::Closed, viewState == AdventViewState::Open,
             viewState == AdventViewState::Ad, false);
}

void LunarNewYearRewardView::openSequence() {
    // With nothing to wiggle the envelope opens at once; otherwise openBox, and the payment with
    // it, would never run.
    if (!wiggleParent) {
        openBox();
        return;
    }
    startRoutine(Anim::rotate(wiggleParent.get(), {0.0f, 0.0f, 0.0f}, kTilt, wiggleTime, 0.0f,
                              Anim::Modes::SineDecay, [this] { openBox(); }));
}

void LunarNewYearRewardView::openBox() {
    engine::Log::info("playing particle effect");
    playParticle(openParticle.get());
    MasterAudioModel::playCollection();
    showLook(false, false, false, true);
    fireOpened();
    startRoutine(finishOpenAfter(holdOpenTime));
}

// ---- the gift box ----

void YulebrightRewardView::init() {
    AdventRewardView::init();
    if (lidSnow && !lidSnowSprites.empty())
        lidSnow->sprite = Extensions::Choice(lidSnowSprites);
    if (leftSnow && !groundSnowSprites.empty())
        leftSnow->sprite = Extensions::Choice(groundSnowSprites);
    if (rightSnow && !groundSnowSprites.empty())
        rightSnow->sprite = Extensions::Choice(groundSnowSprites);
    // Half the boxes keep each drift.
    const std::vector<bool> drift{true, true, false, false};
    // Each side draws for itself, so a box can have both drifts, one or none.
    if (leftSnow)
        leftSnow->gameObject()->setActive(Extensions::Choice(drift));
    if (rightSnow)
        rightSnow->gameObject()->setActive(Extensions::Choice(drift));
    if (wiggleParent)
        wiggleParent->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

void YulebrightRewardView::show(AdventViewState initialState, Action tapAction, bool pulse) {
    AdventRewardView::show(initialState, std::move(tapAction), pulse);
    setupView();
}

// Undoes what an opening leaves behind, the tilted lid and the faded snow, so a box that is shown
// again starts whole. The ad look keeps the lid and its snow but swaps the base for its own
// object.
void YulebrightRewardView::setupView() {
    if (boxLid)
        boxLid->transform()->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    if (lidSnow)
        lidSnow->color = engine::Color::white();
    const bool closed = viewState == AdventViewState::Closed;
    const bool open = viewState == AdventViewState::Open;
    const bool ad = viewState == AdventViewState::Ad;
    setActive(boxBase.get(), closed);
    setActive(boxLid.get(), closed || ad);
    setActive(boxOpen.get(), open);
    setActive(boxAd.get(), ad);
    if (lidSnow)
        setActive(lidSnow->gameObject(), closed || ad);
}

// The snow fades during the wiggle and for the same time, so it is gone when the lid starts to
// flip.
void YulebrightRewardView::openSequence() {
    if (lidSnow)
        startRoutine(Anim::fadeOut(lidSnow.get(), wiggleTime, 0.0f, Anim::Modes::EaseInOut));
    if (!wiggleParent) {
        flipLid();
        return;
    }
    startRoutine(Anim::rotate(wiggleParent.get(), {0.0f, 0.0f, 0.0f}, kTilt, wiggleTime, 0.0f,
                              Anim::Modes::SineDecay, [this] { flipLid(); }));
}

void YulebrightRewardView::flipLid() {
    playParticle(openParticle.get());
    MasterAudioModel::playCollection();
    // Shared by both paths below, so a box without a lid still pays and still reaches Open. With
    // the default times the day pays at 1.2 s (0.2 wiggle, 1.0 flip) and the box is Open at 1.7 s.
    auto lidOpen = [this] {
        fireOpened();
        startRoutine(finishOpenAfter(holdOpenTime));
    };
    if (!boxLid) {
        lidOpen();
        return;
    }
    startRoutine(Anim::rotate(boxLid->transform(), {0.0f, 0.0f, 0.0f}, kTilt, flipLidTime, 0.0f,
                              Anim::Modes::EaseOut, lidOpen));
}
