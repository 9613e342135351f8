/*
 * Draws a challenge banner in one of four looks: incomplete, complete, invalid, or locked until a
 * reward video is ready. The setModeBanner and setStreakBanner methods choose the title and
 * colour, then hand over to one of the first three; without a valid system time the choice is
 * always invalid. setLocked starts a routine that polls for the video and then turns the banner
 * into an unlock button. Each look sets the label, tick icon, colours, pulse and active parts
 * itself, so looks can follow one another in any order.
 */
#include "meta/ChallengeBannerView.h"

#include "engine/anim/Tween.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "obstacles/AnimAutoScale.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SystemTimeModel.h"
#include "services/AdModel.h"

ENGINE_REGISTER_COMPONENT(ChallengeBannerView);

void ChallengeBannerView::enableButton(bool state) {
    if (auto* button = getComponent<engine::Button>())
        button->interactable = state;
}

// The spacer is a separate object, so it has to be switched along with the banner here and in
// hide.
void ChallengeBannerView::show() {
    gameObject()->setActive(true);
    if (spacer)
        spacer->setActive(true);
}

void ChallengeBannerView::hide() {
    gameObject()->setActive(false);
    if (spacer)
        spacer->setActive(false);
}

void ChallengeBannerView::setTitle(const std::string& title) {
    if (bannerText)
        bannerText->setText(title);
}

// The pulse is whatever AnimAutoBase sits on the graphic's own object; a graphic without one
// simply does not pulse.
void ChallengeBannerView::setPulse(bool on) {
    if (!bannerGraphic)
        return;
    if (auto* pulse = bannerGraphic->gameObject()->getComponent<AnimAutoBase>())
        pulse->setEnabled(on);
}

void ChallengeBannerView::setActiveParts(bool on) {
    for (auto& c : activeComponents)
        if (c)
            c->setEnabled(on);
    for (auto& o : activeObjects)
        if (o)
            o->setActive(on);
}

void ChallengeBannerView::setRewardColor(engine::Color color) {
    if (rewardAmount)
        rewardAmount->color = color;
    if (rewardIcon)
        rewardIcon->color = color;
}

void ChallengeBannerView::setBannerColor(engine::Color color) {
    if (bannerGraphic)
        bannerGraphic->color = color;
}

void ChallengeBannerView::setModeBanner(AppModel::Mode mode, int level, bool complete) {
    if (!SystemTimeModel::ValidTime()) {
        setInvalid();
        return;
    }
    const std::string name = AppModel::ModeName(mode);
    // Completion wins over the name, and a level of -1 means no number: a mode named "Classic"
    // reads "Classic 12" at level 12 and just "Classic" at -1.
    setTitle(complete ? "COMPLETE" : level == -1 ? name : name + " " + std::to_string(level));
    // Must be set before setIncomplete, which paints the banner with it. A complete banner does
    // not show it, but a later setIncomplete will.
    bannerModeColor = GameModeModel::Instance().getBgColor(mode);
    if (complete)
        setComplete(nullptr);
    else
        setIncomplete();
}

void ChallengeBannerView::setModeBanner(AppModel::Mode mode, const std::string& title, bool complete) {
    if (!SystemTimeModel::ValidTime()) {
        setInvalid();
        return;
    }
    bannerModeColor = GameModeModel::Instance().getBgColor(mode);
    setTitle(complete ? "COMPLETE" : title);
    if (complete)
        setComplete(nullptr);
    else
        setIncomplete();
}

// A streak counts in any mode, so the banner takes its own fixed colour instead of a mode's.
void ChallengeBannerView::setStreakBanner(bool complete) {
    if (!SystemTimeModel::ValidTime()) {
        setInvalid();
        return;
    }
    bannerModeColor = bannerStreakColor;
    setTitle(complete ? "COMPLETE" : "ANY MODE");
    if (complete)
        setComplete(nullptr);
    else
        setIncomplete();
}

// Shows the finished look at once, while the tick grows in after tickDelay. onComplete runs when
// the tick has finished growing, or before this method returns when there is no tick icon; it may
// be empty.
void ChallengeBannerView::setComplete(Action onComplete) {
    if (progressLabel)
        progressLabel->gameObject()->setActive(false);
    if (progressCompleteIcon) {
        progressCompleteIcon->gameObject()->setActive(true);
        // Starts the tick at zero size, so that it stays unseen during the delay and the tween has
        // something to grow from.
        progressCompleteIcon->transform()->setLocalScale({0.0f, 0.0f, 1.0f});
    }
    setRewardColor(rewardCompleteColor);
    setBannerColor(bannerCompleteColor);
    setActiveParts(false);
    for (auto& o : lockObjects)
        if (o)
            o->setActive(false);
    setPulse(false);
    if (progressCompleteIcon)
        engine::Tween::scale(progressCompleteIcon->transform(), 1.0f, tickTime)
            .setDelay(tickDelay)
            .setEase(engine::Ease::OutQuad)
            .onComplete([onComplete] {
                if (onComplete)
                    onComplete();
            });
    else if (onComplete)
        onComplete();
}

// Relies on bannerModeColor being set already, and leaves the button alone: after setInvalid or
// setLocked has switched it off, a caller has to enable it.
void ChallengeBannerView::setIncomplete() {
    if (progressLabel)
        progressLabel->gameObject()->setActive(true);
    if (progressCompleteIcon)
        progressCompleteIcon->gameObject()->setActive(false);
    setRewardColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    setBannerColor(bannerModeColor);
    setPulse(true);
    setActiveParts(true);
    for (auto& o : lockObjects)
        if (o)
            o->setActive(false);
}

void ChallengeBannerView::setInvalid() {
    setPulse(false);
    enableButton(false);
    setTitle("UNAVAILABLE");
    // Replaces the stored mode colour too, so a setIncomplete without a new mode or streak call
    // would still paint the invalid colour.
    bannerModeColor = bannerInvalidColor;
    setBannerColor(bannerInvalidColor);
    setRewardColor(rewardCompleteColor);
    if (progressCompleteIcon)
        progressCompleteIcon->gameObject()->setActive(false);
    if (progressLabel)
        progressLabel->gameObject()->setActive(false);
    setActiveParts(false);
    for (auto& o : lockObjects)
        if (o)
            o->setActive(false);
}

// Looks unavailable at first, with the button off and the lock objects hidden, until watchForVideo
// finds a video ready. The progress label stays visible, unlike in the invalid look. The partner
// is only stored here; the routine uses it when it starts the pulse.
void ChallengeBannerView::setLocked(ChallengeBannerView* sync) {
    if (progressLabel)
        progressLabel->gameObject()->setActive(true);
    if (progressCompleteIcon)
        progressCompleteIcon->gameObject()->setActive(false);
    setRewardColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    setBannerColor(bannerInvalidColor);
    setTitle("UNAVAILABLE");
    syncPartner = sync;
    setActiveParts(false);
    for (auto& o : lockObjects)
        if (o)
            o->setActive(false);
    engine::Log::info("disabled DD button");
    enableButton(false);
    setPulse(false);
    AdModel::Instance().loadRewardVideo();
    // Stops the earlier watch first, so repeated calls do not leave several loops changing the
    // same banner.
    stopRoutine(mWatch);
    mWatch = startRoutine(watchForVideo());
}

// Waits lockedWatchDelay, then asks every lockedWatchStep until a video is ready. The switch to
// the unlock look happens once; the routine then ends and does not notice if the video stops being
// available.
engine::Routine ChallengeBannerView::watchForVideo() {
    co_await engine::wait(lockedWatchDelay);
    while (true) {
        if (AdModel::Instance().rewardVideoReady()) {
            engine::Log::info("ad ready");
            setTitle("UNLOCK");
            for (auto& o : lockObjects)
                if (o)
                    o->setActive(true);
            setBannerColor(bannerLockedColor);
            enableButton(true);
            setPulse(true);
            // Matching the two pulses needs both graphics and an AnimAutoScale on each; if one is
            // missing, this banner pulses on its own.
            if (syncPartner && syncPartner->bannerGraphic && bannerGraphic) {
                auto* mine = bannerGraphic->gameObject()->getComponent<AnimAutoScale>();
                auto* theirs = syncPartner->bannerGraphic->gameObject()->getComponent<AnimAutoScale>();
                if (mine && theirs)
                    mine->syncTo(theirs);
            }
            co_await engine::wait(lockedWatchStep);
            co_return;
        }
        co_await engine::wait(lockedWatchStep);
    }
}

// The count is stored even when there is no label to show it; 3 of 5 reads "3/5".
void ChallengeBannerView::setProgress(int done, int total) {
    progressDone = done;
    if (progressLabel)
        progressLabel->setText(std::to_string(done) + "/" + std::to_string(total));
}

void ChallengeBannerView::setRewardAmount(int amount) {
    if (!rewardAmount)
        return;
    // Switches the label back on, because setRewardItem hides it when the reward is an item and
    // has no amount.
    rewardAmount->gameObject()->setActive(true);
    rewardAmount->setText(std::to_string(amount));
}

void ChallengeBannerView::setRewardItem() {
    if (rewardAmount)
        rewardAmount->gameObject()->setActive(false);
}

bool ChallengeBannerView::isAdRewardAvailable() {
    // The order matters: Created is asked first, so the later calls are not reached before the ad
    // model exists.
    return AdModel::Created() && AdModel::canShowAds() && AdModel::Instance().rewardVideoReady();
}

// An empty completionFx means the banner has no effect, and no routine is started.
void ChallengeBannerView::pop() {
    if (!completionFx.empty())
        startRoutine(popLater());
}

engine::Routine ChallengeBannerView::popLater() {
    // The same delay as the tick's tween in setComplete, so when both are called together the
    // effect appears as the tick starts to grow.
    co_await engine::wait(tickDelay);
    // Tested after the wait, since the icon may have gone in the meantime.
    if (!progressCompleteIcon)
        co_return;
    if (engine::GameObject* fx =
            engine::Templates::instantiate(completionFx, progressCompleteIcon->transform()))
        fx->setActive(true);
}

// Null when the banner has no reward icon, so callers must check before using it.
engine::Transform* ChallengeBannerView::getRewardOrigin() const {
    return rewardIcon ? rewardIcon->transform() : nullptr;
}
