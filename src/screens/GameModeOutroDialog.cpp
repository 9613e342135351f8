/*
 * Opens the end dialog and plays the star award over it. show prepares the star, its trail and the
 * balance as it was before the award, then either hands over to AlertDialog or runs starSequence,
 * which opens the dialog itself, flies the star to the centre and puts up the full balance.
 */
#include "screens/GameModeOutroDialog.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/Formatter.h"
#include "playerdata/Inventory.h"

ENGINE_REGISTER_COMPONENT(GameModeOutroDialog);

// Safe to call while open: the object is activated again, but a running sequence is not restarted.
void GameModeOutroDialog::show(bool animated, bool /*isLast*/, int earned, const std::string& goalStr) {
    starsEarned = earned;
    gameObject()->setActive(true);
    if (shown)
        return;
    if (animStar) {
        animStar->gameObject()->setActive(true);
        // Parks the star one screen width to the left, where its flight begins.
        animStar->setLocalPosition({-static_cast<float>(engine::Screen::width()), 0, 0});
    }
    if (starTrail) {
        // Cleared after the star has been moved, or the jump would leave a streak.
        starTrail->clear();
        starTrail->sortingLayerName = "fx_over";
    }
    if (goalSummary)
        goalSummary->setText(goalStr);
    starsCurrent = Inventory::Instance().getCurrency(Inventory::Currency::Stars);
    // The stars are already in the inventory, so the award is taken off for display. With 120
    // owned and 20 earned it reads 100 until the star lands; the lower bound avoids a negative
    // text.
    if (starBalance)
        starBalance->setText(Formatter::commaSep(std::max(0, starsCurrent - starsEarned)));
    if (!animated || starsEarned <= 0) {
        AlertDialog::show(animated);
        return;
    }
    // This path doesn't go through AlertDialog::show, so the flag is set here.
    shown = true;
    startRoutine(starSequence());
}

engine::Routine GameModeOutroDialog::starSequence() {
    if (canvasGroup)
        startRoutine(Anim::interp(
            [this](float p) {
                // Tested again on each step because the group may go away during the fade.
                if (canvasGroup)
                    canvasGroup->alpha = p;
            },
            {}, animSpeed, 0.0f, Anim::Modes::EaseInOut));
    if (dialogTransform)
        startRoutine(
            Anim::scale(dialogTransform.get(), scaleMin, 1.0f, animSpeed, 0.0f, Anim::Modes::EaseOut));
    co_await engine::wait(animSpeed);
    if (animStar) {
        animStar->gameObject()->setActive(true);
        startRoutine(
            Anim::localMove(animStar.get(), animStar->localPosition(), {}, coverTime, 0.0f, coverMode));
    }
    // With the default times the star lands after 0.25 + 2.0 = 2.25 seconds, and only then does
    // the balance change.
    co_await engine::wait(coverTime);
    if (animStar)
        animStar->gameObject()->setActive(false);
    if (balanceParent)
        startRoutine(Anim::scale(balanceParent.get(), 1.5f, 1.0f, starTime, 0.0f, starMode));
    if (starBalance)
        starBalance->setText(Formatter::commaSep(starsCurrent));
}
