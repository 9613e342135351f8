/*
 * Runs a single routine from start that shows the reward popups one after another and ends with
 * the advert panel. A stage whose reference is not set is skipped along with its waits, so a scene
 * may hold just some of the popups.
 */
#include "meta/RewardGalleryController.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "meta/ChallengeSlot.h"
#include "meta/DailyChallengeRewardView.h"
#include "meta/ModeRewardsController.h"
#include "meta/ModeTierRewardView.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/RewardDef.h"
#include "services/AdStandInPanel.h"

ENGINE_REGISTER_COMPONENT(RewardGalleryController);

void RewardGalleryController::start() {
    startRoutine(tour());
}

engine::Routine RewardGalleryController::tour() {
    // The slot lives in the routine's frame, so the pointer given to the popup below stays valid
    // across the waits until the tour ends.
    ChallengeSlot slot(
        "Finish 3 levels in any mode", "gallery", [] { return RewardDef(Inventory::Currency::Stars, 50); }, 3,
        false, false);
    co_await engine::nextFrame();
    if (challengeReward) {
        challengeReward->show(&slot, nullptr, nullptr);
        co_await engine::wait(interval);
        challengeReward->claimReward(false);
        co_await engine::wait(0.4);
    }
    if (tierReward) {
        tierReward->show(AppModel::Mode::Tavora, GameModeModelTypes::LevelDifficulty::Medium, nullptr);
        co_await engine::wait(interval);
        tierReward->claimReward(false);
        co_await engine::wait(0.4);
    }
    if (modeBall) {
        ModeRewardEntry entry(AppModel::Mode::Tavora, GameModeModelTypes::LevelDifficulty::Easy, 1, 5,
                              RewardDef("ball1"));
        modeBall->show(entry, nullptr);
        // This popup is not claimed by the tour; the advert follows 1.2 s after it was opened.
        co_await engine::wait(interval + 0.2);
    }
    if (advert) {
        advert->present(engine::backend::AdKind::Rewarded, "gallery");
    }
}
