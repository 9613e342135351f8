#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/RewardDef.h"

// Presents a reward ball (a mode's reward or a gift) in its popup and goes on when it closes.
class ModeRewardsController : public engine::Behaviour {
public:
    // The popup of the loaded scene; none without one.
    static inline engine::Ref<ModeRewardsController> instance;

    // Active while the popup is up.
    engine::Ref<engine::GameObject> visibleParent;

    template <class F> static void fields(F& f) { f("visibleParent", &ModeRewardsController::visibleParent); }

    void awake() override { instance = this; }
    void onDestroy() override;

    void show(const RewardDef& reward, const std::string& header, const std::string& footer,
              std::function<void()> closeAction);
    void show(const ModeRewardEntry* reward, std::function<void()> closeAction);
    // The popup's close button.
    void close();

    std::optional<RewardDef> shownReward;
    std::string shownHeader, shownFooter;

private:
    std::function<void()> mClose;
};
