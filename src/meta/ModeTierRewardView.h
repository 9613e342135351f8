#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "framework/AppModel.h"
#include "levels/LevelDifficulty.h"

// The popup of a newly finished tier on the summary.
class ModeTierRewardView : public engine::Behaviour {
public:
    // Active while the popup is up.
    engine::Ref<engine::GameObject> visibleParent;

    template <class F> static void fields(F& f) { f("visibleParent", &ModeTierRewardView::visibleParent); }

    void show(AppModel::Mode mode, GameModeModelTypes::LevelDifficulty tier,
              std::function<void()> closeAction);
    // Closes the popup and goes on with the summary's steps.
    void claimReward(bool doubled);

    AppModel::Mode shownMode = AppModel::Mode::None;
    GameModeModelTypes::LevelDifficulty shownTier = GameModeModelTypes::LevelDifficulty::None;

private:
    std::function<void()> mClose;
};
