/*
 * Plays the end banner as one timed routine and tells the caller when play may go on. show either
 * reports back at once or starts starSequence, which resets the parts, scales the banner in,
 * slides the cover away, calls onDone and then fades out.
 */
#include "screens/GameModeOutroView.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "framework/Tools.h"

ENGINE_REGISTER_COMPONENT(GameModeOutroView);

void GameModeOutroView::awake() {
    mTransform = transform();
    Tools::Hide(gameObject());
}

void GameModeOutroView::show(bool animated, bool /*isLast*/, std::function<void()> onDone) {
    if (displayParent)
        displayParent->setActive(true);
    // Without animation onDone runs inside this call, so the caller must be ready for it before
    // show returns. An empty function is allowed.
    if (!animated) {
        if (onDone)
            onDone();
        return;
    }
    startRoutine(starSequence(std::move(onDone)));
}

void GameModeOutroView::hide() {
    Tools::Hide(gameObject());
}

// With the default times the cover starts at 0.4 + 0.2 + 0.5 = 1.1 seconds, onDone comes at 3.1,
// and the fade-out begins after 4.1.
engine::Routine GameModeOutroView::starSequence(std::function<void()> onDone) {
    // The last run left the label shrunk and the cover a screen width away, so both are put back
    // before anything shows.
    Tools::setAlpha(doneLabel.get(), 1.0f);
    Tools::setAlpha(nextLabel.get(), 0.0f);
    if (coverParent) {
        coverParent->gameObject()->setActive(false);
        coverParent->setLocalPosition({});
    }
    if (doneLabel)
        doneLabel->transform()->setLocalScale({1, 1, 1});
    if (displayParent)
        startRoutine(Anim::fadeIn(displayParent.get(), 0.3f, 0.0f, Anim::Modes::EaseInOut));
    startRoutine(Anim::scale(transform(), 0.0f, 1.0f, showTime, 0.0f, showMode));
    co_await engine::wait(showTime + showDelay);
    if (animStar)
        animStar->gameObject()->setActive(true);
    if (coverParent)
        coverParent->gameObject()->setActive(true);
    co_await engine::wait(starTime);
    if (coverParent)
        startRoutine(Anim::localMove(coverParent.get(), {},
                                     {static_cast<float>(engine::Screen::width()), 0, 0}, coverTime, 0.0f,
                                     coverMode));
    co_await engine::wait(coverTime);
    // Called before the banner leaves, so the caller continues while it is still visible.
    if (onDone)
        onDone();
    co_await engine::wait(hideDelay);
    if (doneLabel) {
        startRoutine(Anim::fadeOut(doneLabel.get(), 0.3f, 0.0f, Anim::Modes::EaseInOut));
        startRoutine(Anim::scale(doneLabel->transform(), 1.0f, 0.0f, showTime, 0.0f, showMode));
    }
    // The fade takes 0.3 seconds and is delayed so that it ends at hideTime: 0.4 gives a delay of
    // 0.1. A shorter hideTime gives no delay.
    if (displayParent)
        startRoutine(Anim::fadeOut(displayParent.get(), 0.3f, std::max(0.0f, hideTime - 0.3f),
                                   Anim::Modes::EaseInOut, [this] { gameObject()->setActive(false); }));
}
