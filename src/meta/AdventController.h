#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class AdventRewardView;
class AlertDialog;
class RewardDef;

// The scene side of one holiday calendar: its reward boxes (one per day under the layout parent),
// the objects shown only before it or only during it, and its information dialog.
class AdventController : public engine::Behaviour {
public:
    using DateTime = std::chrono::system_clock::time_point;

    std::string adventId;
    engine::Ref<engine::GameObject> layoutParent;
    std::vector<engine::Ref<engine::GameObject>> teaserFeatures;
    std::vector<engine::Ref<engine::GameObject>> adventFeatures;
    engine::Ref<AlertDialog> adventInfo;

    template <class F> static void fields(F& f) {
        f("adventId", &AdventController::adventId);
        f("layoutParent", &AdventController::layoutParent);
        f("teaserFeatures", &AdventController::teaserFeatures);
        f("adventFeatures", &AdventController::adventFeatures);
        f("adventInfo", &AdventController::adventInfo);
    }

    // Registers with the model; only destruction unregisters.
    void onEnable() override;
    void onDestroy() override;

    void disableLayout();
    void enableLayout();
    // The i-th active reward box under the layout parent, in hierarchy order.
    AdventRewardView* getRewardView(int i) const;
    void checkTeaser(DateTime referenceTime);
    void checkCurrent(DateTime referenceTime);
    void showInfo();
    int getRewardCount() const;
    RewardDef getReward(int adventDay) const;
};
