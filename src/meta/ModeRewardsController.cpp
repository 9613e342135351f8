/*
 * Presents reward balls through the delivered-reward popup and acts as its reward controller. The
 * show overloads narrow a mode entry down to a reward with two texts, write those texts into the
 * popup and open it after a delay. On opening, the popup calls back preClaimPrize, which grants
 * the ball.
 */
#include "meta/ModeRewardsController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "meta/DeliveredRewardView.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/RewardDef.h"

ENGINE_REGISTER_COMPONENT(ModeRewardsController);

namespace {

const CatalogItems::BallItem* findBall(const std::string& id) {
    CustomBallModel* balls = CustomBallModel::Instance;
    return balls ? balls->getItem(id) : nullptr;
}

} // namespace

void ModeRewardsController::awake() {
    instance = this;
    // A popup assigned in the scene wins; otherwise the children are searched, with true to
    // include inactive ones.
    if (!deliveredReward)
        deliveredReward = gameObject()->getComponentInChildren<DeliveredRewardView>(true);
    if (deliveredReward && deliveredReward->visibleParent)
        deliveredReward->visibleParent->setActive(false);
}

void ModeRewardsController::show(const ModeRewardEntry& entry, Action closeAction) {
    const std::string name = AppModel::ModeName(entry.gameMode);
    // For a mode named ZEN, a ball the catalogue knows gives "ZEN MODE BALL UNLOCKED"; an unknown
    // id gives "(missing) ZEN MODE BALL!" and the popup is still requested.
    const std::string header =
        findBall(entry.reward.rewardId) ? name + " MODE BALL UNLOCKED" : "(missing) " + name + " MODE BALL!";
    const std::string footer = entry.levelTier == ModeRewardEntry::Tier::Easy
                                   ? "KEEP PLAYING TO FIND MORE!"
                                   : "PLAY OTHER MODES TO FIND MORE";
    show(entry.reward, header, footer, std::move(closeAction));
}

void ModeRewardsController::show(const ModeRewardEntry* entry, Action closeAction) {
    if (entry) {
        show(*entry, std::move(closeAction));
        return;
    }
    // No entry means nothing to present, so the caller's next step runs at once instead of waiting
    // for a popup to close.
    if (closeAction)
        closeAction();
}

void ModeRewardsController::show(const RewardDef& reward, const std::string& header,
                                 const std::string& footer, Action closeAction) {
    if (!deliveredReward) {
        engine::Log::error("ModeRewardsController has no delivered-reward popup for " + reward.ToString());
        if (closeAction)
            closeAction();
        return;
    }
    if (deliveredReward->label)
        deliveredReward->label->setText(header);
    if (deliveredReward->footer)
        deliveredReward->footer->setText(footer);
    startRoutine(openLater(reward, std::move(closeAction)));
}

// Both parameters are taken by value because the coroutine outlives the call to show; references
// would dangle after the wait.
engine::Routine ModeRewardsController::openLater(RewardDef reward, Action closeAction) {
    co_await engine::wait(openDelay);
    // Tested again since the popup may have gone during the wait. The false keeps the header that
    // show has already written.
    if (deliveredReward)
        deliveredReward->show(this, reward, false, std::move(closeAction));
}

void ModeRewardsController::preClaimPrize(const RewardDef& reward) {
    const auto* ball = findBall(reward.rewardId);
    if (!ball) {
        engine::Log::warning("ball not found");
        return;
    }
    // Only an Item reward found in the catalogue is granted, and this happens as the popup opens,
    // before either button is pressed.
    if (reward.rewardKind == RewardDef::RewardKind::Item)
        Inventory::Instance().grantItem(*ball);
}
