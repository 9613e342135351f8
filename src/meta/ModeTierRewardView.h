#pragma once
#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"
#include "meta/DoubleRewardPopup.h"

// The summary's popup that pays the bonus for finishing a tier of a mode, doubled after a video, and
// records that the tier's bonus was received.
class ModeTierRewardView : public DoubleRewardPopup {
public:
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;
    static constexpr const char* videoPlacement = "DoubleTierReward";

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> difficultyName;
    AppModel::Mode _mode{};
    LevelDifficulty _diff = LevelDifficulty::Easy;
    Action onClose;
    // The summary whose star label counts up after the payment; none: the one on this object.
    engine::Ref<IGameSummaryView> summary;

    template <class F> static void fields(F& f) {
        popupFields<ModeTierRewardView>(f);
        f("label", &ModeTierRewardView::label);
        f("difficultyName", &ModeTierRewardView::difficultyName);
        f("summary", &ModeTierRewardView::summary);
    }

    void show(AppModel::Mode mode, LevelDifficulty diff, Action closeAction);
    void claimReward(bool isDouble) override;
    void hide();
    void setupPrize();
    // The bonus in stars before the inventory's star multiplier.
    int GetAmnReward(bool isDoubled) const;

protected:
    std::string placement() const override { return videoPlacement; }
};
