#include "meta/ModeRewardsController.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ModeRewardsController);

void ModeRewardsController::onDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void ModeRewardsController::show(const RewardDef& reward, const std::string& header,
                                 const std::string& footer, std::function<void()> closeAction) {
    shownReward = reward;
    shownHeader = header;
    shownFooter = footer;
    mClose = std::move(closeAction);
    if (visibleParent)
        visibleParent->setActive(true);
}

void ModeRewardsController::show(const ModeRewardEntry* reward, std::function<void()> closeAction) {
    if (!reward) {
        if (closeAction)
            closeAction();
        return;
    }
    show(reward->reward, "", "", std::move(closeAction));
}

void ModeRewardsController::close() {
    if (visibleParent)
        visibleParent->setActive(false);
    if (auto done = std::move(mClose))
        done();
}
