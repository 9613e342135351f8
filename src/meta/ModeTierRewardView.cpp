#include "meta/ModeTierRewardView.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ModeTierRewardView);

void ModeTierRewardView::show(AppModel::Mode mode, GameModeModelTypes::LevelDifficulty tier,
                              std::function<void()> closeAction) {
    shownMode = mode;
    shownTier = tier;
    mClose = std::move(closeAction);
    if (visibleParent)
        visibleParent->setActive(true);
}

void ModeTierRewardView::claimReward(bool /*doubled*/) {
    if (visibleParent)
        visibleParent->setActive(false);
    if (auto close = std::move(mClose))
        close();
}
