#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "meta/IRewardController.h"

class DeliveredRewardView;
class ModeRewardEntry;
class RewardDef;

// Presents a won ball through the delivered-reward popup and grants it when the popup opens.
class ModeRewardsController : public engine::Behaviour, public IRewardController {
public:
    using Action = std::function<void()>;
    static constexpr float openDelay = 0.2f;

    // The presenter of the loaded scene, for the summary; none without one.
    static inline engine::Ref<ModeRewardsController> instance;

    engine::Ref<DeliveredRewardView> deliveredReward;
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> footerText;

    template <class F> static void fields(F& f) {
        f("deliveredReward", &ModeRewardsController::deliveredReward);
        f("headerText", &ModeRewardsController::headerText);
        f("footerText", &ModeRewardsController::footerText);
    }

    void awake() override;

    void show(const RewardDef& reward, const std::string& header, const std::string& footer,
              Action closeAction);
    void show(const ModeRewardEntry& entry, Action closeAction);
    // No entry: nothing to present, the close action runs at once.
    void show(const ModeRewardEntry* entry, Action closeAction);

    void preClaimPrize(const RewardDef& reward) override;
    void claimPrize(const RewardDef&) override {}

private:
    engine::Routine openLater(RewardDef reward, Action closeAction);
};
