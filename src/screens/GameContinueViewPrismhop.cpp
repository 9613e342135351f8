/*
 * Runs a timed offer that ends in at most one of three callbacks: show stores them and starts the
 * countdown, then a button or the timeout goes through choose.
 */
#include "screens/GameContinueViewPrismhop.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(GameContinueViewPrismhop);

void GameContinueViewPrismhop::show(Action continueAction, Action cancelAction, Action instantAction,
                                    int starCost) {
    mContinue = std::move(continueAction);
    mCancel = std::move(cancelAction);
    mInstant = std::move(instantAction);
    cost = starCost;
    timeLeft = countdownTime;
    mShowing = true;
    gameObject()->setActive(true);
}

void GameContinueViewPrismhop::update() {
    if (!mShowing)
        return;
    timeLeft -= engine::Time::deltaTime();
    if (timeLeft <= 0.0f)
        cancelPressed();
}

void GameContinueViewPrismhop::choose(Action& action) {
    if (!mShowing)
        return;
    // The action may open the offer again (a paid continue falling back to the advert offer).
    Action chosen = std::move(action);
    mShowing = false;
    // action refers to one of these members, so clearing must follow the move; clearing before the
    // call spares callbacks stored by a new show.
    mContinue = mCancel = mInstant = nullptr;
    gameObject()->setActive(false);
    if (chosen)
        chosen();
}
