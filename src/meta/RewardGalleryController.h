#pragma once
#include "engine/core/GameObject.h"

class DailyChallengeRewardView;
class ModeTierRewardView;
class ModeRewardsController;
class AdStandInPanel;

// The reward gallery scene: opens each reward popup in turn with example rewards, one a second
// apart, so that each can be looked at (and captured) on its own.
class RewardGalleryController : public engine::Behaviour {
public:
    static constexpr float interval = 1.0f;

    engine::Ref<DailyChallengeRewardView> challengeReward;
    engine::Ref<ModeTierRewardView> tierReward;
    engine::Ref<ModeRewardsController> modeBall;
    engine::Ref<AdStandInPanel> advert;

    template <class F> static void fields(F& f) {
        f("challengeReward", &RewardGalleryController::challengeReward);
        f("tierReward", &RewardGalleryController::tierReward);
        f("modeBall", &RewardGalleryController::modeBall);
        f("advert", &RewardGalleryController::advert);
    }

    void start() override;

private:
    engine::Routine tour();
};
