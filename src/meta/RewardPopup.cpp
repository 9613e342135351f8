/*
 * Animates the popup's alpha and holds its buttons back, with one routine for each job. Starting a
 * new fade or block first stops the one before it, so two routines never work on the same alpha or
 * the same buttons.
 */
#include "meta/RewardPopup.h"

#include "engine/anim/Ease.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

void RewardPopup::setAlpha(float alpha) {
    if (!visibleParent)
        return;
    auto* group = visibleParent->getComponent<engine::CanvasGroup>();
    // The root needs no canvas group of its own; the first fade adds one and later ones reuse it.
    if (!group)
        group = visibleParent->addComponent<engine::CanvasGroup>();
    group->alpha = alpha;
}

engine::Routine RewardPopup::fadeRoutine(float from, float to, Action done) {
    float t = 0.0f;
    setAlpha(from);
    while (t < fadeTime) {
        co_await engine::nextFrame();
        t += engine::Time::deltaTime();
        // The clamp matters on the last frame: 0.29 s plus a 0.03 s frame is 0.32 s, which would
        // otherwise give a progress of about 1.07.
        const float k = engine::applyEase(engine::Ease::InOutQuad, std::min(1.0f, t / fadeTime));
        setAlpha(from + (to - from) * k);
    }
    setAlpha(to);
    if (done)
        done();
}

void RewardPopup::fadeIn() {
    if (!visibleParent)
        return;
    visibleParent->setActive(true);
    stopRoutine(mFade);
    mFade = startRoutine(fadeRoutine(0.0f, 1.0f, nullptr));
}

void RewardPopup::fadeOut(Action done) {
    if (!isShown()) {
        return;
    }
    stopRoutine(mFade);
    engine::Ref<engine::GameObject> root = visibleParent;
    // The routine keeps its own reference to the root and tests it again at the end. The root is
    // hidden before done runs, so a done that shows it again is not undone.
    mFade = startRoutine(fadeRoutine(1.0f, 0.0f, [root, done] {
        if (root)
            root->setActive(false);
        if (done)
            done();
    }));
}

std::vector<engine::Ref<engine::Button>> RewardPopup::collectButtons() const {
    std::vector<engine::Ref<engine::Button>> out;
    for (auto* b : gameObject()->getComponentsInChildren<engine::Button>(true))
        out.emplace_back(b);
    return out;
}

void RewardPopup::blockButtons() {
    // A block still running gives its buttons back first, so none is left inert for good.
    stopRoutine(mBlock);
    for (auto& b : mBlocked)
        if (b)
            b->interactable = true;
    // Collecting comes after the give-back above; otherwise buttons held by the earlier block
    // would look switched off and be left out of this one.
    std::vector<engine::Ref<engine::Button>> blocked;
    for (auto& b : collectButtons()) {
        if (b && b->interactable) {
            b->interactable = false;
            blocked.push_back(b);
        }
    }
    // The member keeps a copy of the list because a stopped routine can no longer give its own
    // buttons back.
    mBlocked = blocked;
    mBlock = startRoutine(giveBackButtons(std::move(blocked)));
}

engine::Routine RewardPopup::giveBackButtons(std::vector<engine::Ref<engine::Button>> blocked) {
    co_await engine::wait(buttonDelay);
    // A button may have been destroyed during the wait, hence the test.
    for (auto& b : blocked)
        if (b)
            b->interactable = true;
    mBlocked.clear();
}
