/*
 * Fills one tile from its mode and the player's data: colours, name, lock, best score and
 * challenge badge. show does the whole refresh and may run repeatedly: it runs from start and
 * again when the list redraws its tiles. A tap goes to the list controller's static playMode
 * unless the lock is showing.
 */
#include "screens/GameModeEndlessSelectView.h"

#include <cmath>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIActions.h"
#include "framework/Colors.h"
#include "framework/Formatter.h"
#include "meta/ChallengeModel.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "screens/GameModeEndlessSelectController.h"
#include "screens/GameModeSelectController.h"

ENGINE_REGISTER_COMPONENT(GameModeEndlessSelectView);
ENGINE_REGISTER_UI_ACTION(GameModeEndlessSelectView, playMode);

int GameModeEndlessSelectView::roundScore(float score) {
    // nearbyint follows the current rounding mode, half to even by default; std::round would turn
    // 12.5 into 13.
    return static_cast<int>(std::nearbyint(score));
}

void GameModeEndlessSelectView::awake() {
    if (!readyForProduction && AppModel::isProduction())
        gameObject()->setActive(false);
}

void GameModeEndlessSelectView::start() {
    show(false, 0.0f);
}

void GameModeEndlessSelectView::show(bool, float) {
    // Zero alpha counts as not yet coloured, so a visible colour is kept. This comes before the
    // title's colour, which is picked to be readable against it.
    if (titleBG && titleBG->color.a <= 0.0f)
        titleBG->color = GameModeModel::Instance().getBgColor(modeID);
    if (title && titleBG)
        title->color = Colors::readableText(title->color, titleBG->color);
    if (title && title->getText().empty())
        title->setText(AppModel::ModeName(modeID));
    // Either check alone locks the tile: the mode must be in production and the game controller
    // must play it.
    const bool locked = !GameModeModel::isProduction(modeID) || !GameControllerPrismhop::playsMode(modeID);
    if (lockedParent)
        lockedParent->setActive(locked);
    if (topScoreLabel)
        topScoreLabel->gameObject()->setActive(!locked);
    loadProgress();
    ShowChallengeBadge();
}

void GameModeEndlessSelectView::loadProgress() {
    numTotal = 0;
    numDone = 0;
    topScore = roundScore(ProgressModel::Instance().getTopScore(modeID));
    if (topScoreLabel)
        topScoreLabel->setText(Formatter::commaSep(topScore));
}

void GameModeEndlessSelectView::ShowChallengeBadge() {
    auto& challenges = ChallengeModel::Instance();
    // show can run many times, so the flag prevents a second badge. It is set only once a badge
    // exists, so a call that finds no template can be followed by another try.
    if (mBadgeShown || !challenges.isEndlessChallengeActive() ||
        challenges.currentEndlessChallenge != modeID || !titleParent)
        return;
    engine::GameObject* prefab = nullptr;
    if (GameModeEndlessSelectController* list = GameModeEndlessSelectController::instance)
        prefab = list->challengeBadge.get();
    else if (GameModeSelectController* list = GameModeSelectController::instance)
        prefab = list->challengeBadge.get();
    if (!prefab)
        return;
    engine::GameObject* badge = engine::instantiate(prefab, titleParent->transform());
    // Beside the mode's name, which it would cover at the parent's left edge; without a name there,
    // at the left edge inset by 9.
    auto* rect = engine::RectTransform::cast(badge->transform());
    auto* parentRect = engine::RectTransform::cast(titleParent->transform());
    if (rect && parentRect) {
        float left = parentRect->rect().xMin() + 9.0f;
        auto* titleRect = title ? engine::RectTransform::cast(title->transform()) : nullptr;
        // The name's local position is in the parent's space only when it is a direct child, hence
        // the parent check.
        if (titleRect && titleRect->parent() == parentRect && !title->getText().empty()) {
            // The preferred width is read just below, so it is measured first for the current
            // text.
            title->calculateLayoutInputHorizontal();
            left =
                titleRect->localPosition().x + titleRect->rect().xMin() + title->layoutPreferred(0) + 24.0f;
        }
        const engine::Vec3 p = rect->localPosition();
        // Turns the wanted left edge into a pivot position. A name at x 100 with xMin -80 and a
        // text width of 120 gives left 164; a badge 40 wide with pivot 0.5 then sits at 184.
        rect->setLocalPosition({left + rect->rect().width * rect->pivot().x, p.y, p.z});
    }
    mBadgeShown = true;
}

void GameModeEndlessSelectView::playMode() {
    if (lockedParent && lockedParent->activeSelf()) {
        MasterAudioModel::playButtonTap();
        return;
    }
    GameModeEndlessSelectController::playMode(modeID);
}
