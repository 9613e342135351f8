/*
 * Answers a rewarded-video request inside show() itself, before it returns: Success reports the
 * video as shown and then grants one "Stars" reward.
 */
#include "services/ScriptedRewardedVideo.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(ScriptedRewardedVideo);

// Clears the registration only while it is still this object's, so a control registered later
// stays.
void ScriptedRewardedVideo::onDisable() {
    if (AdModel::Instance().rewardedControl() == this)
        AdModel::Instance().setRewardedControl(nullptr);
}

void ScriptedRewardedVideo::show(const std::string& placement) {
    ++shows;
    lastPlacement = placement;
    engine::Log::info("Rewarded video stand-in shows " + placement);
    if (answer == Answer::Success) {
        AdModel::Instance().rewardVideoShown();
        AdModel::Instance().rewardVideoRewarded("Stars", 1);
    } else if (answer == Answer::Failure)
        AdModel::Instance().rewardVideoFailed();
}
