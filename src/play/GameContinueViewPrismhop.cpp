/*
 * Runs the timed continue offer: show() stores three actions and starts the countdown, update()
 * advances it, and choose() closes the offer and runs the chosen action. Running out of time takes
 * the same path as a tap on cancel. mShowing guards both ends, so a closed offer neither counts
 * nor reacts to another tap.
 */
#include "play/GameContinueViewPrismhop.h"

#include <cmath>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIActions.h"
#include "framework/Colors.h"
#include "framework/Formatter.h"
#include "playerdata/Inventory.h"

ENGINE_REGISTER_COMPONENT(GameContinueViewPrismhop);

void GameContinueViewPrismhop::show(Action continueAction, Action cancelAction, Action instantAction,
                                    int cost) {
    onContinue = std::move(continueAction);
    onCancel = std::move(cancelAction);
    onInstant = std::move(instantAction);
    elapsedCountdownTime = 0.0f;
    if (instantCostText)
        instantCostText->setText(Formatter::commaSep(cost));
    if (instantButton) {
        // Checked once at opening; stars gained while the offer is up do not enable the button.
        const bool affordable = Inventory::Instance().getCurrency(Inventory::Currency::Stars) >= cost;
        instantButton->setInteractable(affordable);
        showInstantPrice(affordable);
    }
    if (countdownText)
        countdownText->setText(Formatter::commaSep(static_cast<int>(std::ceil(countdownTime))));
    if (radialFill)
        radialFill->fillAmount = 1.0f;
    mShowing = true;
    gameObject()->setActive(true);
}

void GameContinueViewPrismhop::showInstantPrice(bool affordable) {
    // Before the offer first opens, the button has not yet taken its own graphic as its target.
    engine::Graphic* pill = instantButton->targetGraphic ? instantButton->targetGraphic.get()
                                                         : instantButton->getComponent<engine::Graphic>();
    // Collected on the first opening only, while the marks still have their designed colours.
    // Collecting again after an unaffordable offer would store the adjusted colours as the
    // designed ones.
    if (mPriceMarks.empty())
        for (engine::Graphic* g : instantButton->gameObject()->getComponentsInChildren<engine::Graphic>(true))
            if (g != pill)
                mPriceMarks.push_back({g, g->color});
    // The disabled tint dims the pill; a price drawn in the pill's own dark ink would sink into it.
    const engine::Color dimmed =
        pill ? pill->color * instantButton->colors.disabledColor : engine::Color(0.0f, 0.0f, 0.0f);
    for (auto& [mark, designed] : mPriceMarks)
        if (mark)
            mark->color = affordable ? designed : Colors::readableText(designed, dimmed);
}

void GameContinueViewPrismhop::update() {
    if (!mShowing)
        return;
    // Engine time: the offer runs while the run's own clocks are paused.
    elapsedCountdownTime += engine::Time::deltaTime();
    showCountdown();
    if (elapsedCountdownTime >= countdownTime)
        cancel();
}

// Rounding up keeps a started second on display: 4.2 seconds left reads 5. The text is set only
// when it changes, while the ring moves every frame: 2 of 5 seconds gone leaves a fill of 0.6.
void GameContinueViewPrismhop::showCountdown() {
    if (countdownText) {
        const std::string left =
            Formatter::commaSep(static_cast<int>(std::ceil(countdownTime - elapsedCountdownTime)));
        if (countdownText->text != left)
            countdownText->setText(left);
    }
    if (radialFill)
        radialFill->fillAmount = countdownTime > 0.0f ? 1.0f - elapsedCountdownTime / countdownTime : 0.0f;
}

void GameContinueViewPrismhop::continueGame() {
    choose(onContinue);
}

void GameContinueViewPrismhop::instantContinueGame() {
    choose(onInstant);
}

void GameContinueViewPrismhop::cancel() {
    choose(onCancel);
}

// The parameter refers to one of the three members cleared below, so the action is moved to a
// local first. The view is closed and the members emptied before the call; done afterwards, that
// would wipe out an offer the action has just opened.
void GameContinueViewPrismhop::choose(Action& action) {
    if (!mShowing)
        return;
    MasterAudioModel::playButtonTap();
    // The action may open the offer again (a paid continue falling back to the advert offer).
    Action chosen = std::move(action);
    mShowing = false;
    onContinue = onCancel = onInstant = nullptr;
    gameObject()->setActive(false);
    if (chosen)
        chosen();
}

ENGINE_REGISTER_UI_ACTION(GameContinueViewPrismhop, continueGame);
ENGINE_REGISTER_UI_ACTION(GameContinueViewPrismhop, instantContinueGame);
ENGINE_REGISTER_UI_ACTION(GameContinueViewPrismhop, cancel);
