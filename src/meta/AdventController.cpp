/*
 * Connects the advent scene objects to AdventModel, which holds the current advent and answers for
 * its rewards. The controller registers itself when enabled and stays registered while disabled,
 * leaving only on destruction. The two check methods switch their feature lists by a given time,
 * and the reward getters pass straight to the model.
 */
#include "meta/AdventController.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/AlertDialog.h"
#include "framework/Extensions.h"
#include "meta/AdventModel.h"
#include "meta/AdventRewardView.h"

ENGINE_REGISTER_COMPONENT(AdventController);

void AdventController::onEnable() {
    AdventModel::Instance().registerController(this);
}

void AdventController::onDestroy() {
    // The model may be gone first at shutdown, so exists() is asked before Instance().
    if (AdventModel::exists())
        AdventModel::Instance().unregisterController(this);
}

void AdventController::disableLayout() {
    Extensions::Deactivate(layoutParent.get());
}

void AdventController::enableLayout() {
    Extensions::Activate(layoutParent.get());
}

AdventRewardView* AdventController::getRewardView(int i) const {
    if (!layoutParent || i < 0)
        return nullptr;
    const auto views = layoutParent->getComponentsInChildren<AdventRewardView>(false);
    // The index follows the search order under layoutParent: with three views found, 0 to 2 answer
    // and 3 gives null.
    return static_cast<size_t>(i) < views.size() ? views[static_cast<size_t>(i)] : nullptr;
}

void AdventController::checkTeaser(DateTime referenceTime) {
    const auto& current = AdventModel::Instance().currentAdvent;
    // Without a current advent the features are switched off.
    const bool on = current && current->isTeaser(referenceTime);
    for (auto& feature : teaserFeatures)
        on ? Extensions::Activate(feature.get()) : Extensions::Deactivate(feature.get());
}

void AdventController::checkCurrent(DateTime referenceTime) {
    const auto& current = AdventModel::Instance().currentAdvent;
    const bool on = current && current->isCurrent(referenceTime);
    for (auto& feature : adventFeatures)
        on ? Extensions::Activate(feature.get()) : Extensions::Deactivate(feature.get());
}

void AdventController::showInfo() {
    if (adventInfo)
        adventInfo->show(true);
}

int AdventController::getRewardCount() const {
    return AdventModel::Instance().getRewardCount();
}

RewardDef AdventController::getReward(int adventDay) const {
    return AdventModel::Instance().getReward(adventDay);
}
