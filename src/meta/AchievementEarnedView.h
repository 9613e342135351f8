#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "playerdata/AchievementsModel.h"

// The content of the notice of an unlocked achievement.
class AchievementEarnedView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> body;

    template <class F> static void fields(F& f) {
        f("icon", &AchievementEarnedView::icon);
        f("title", &AchievementEarnedView::title);
        f("body", &AchievementEarnedView::body);
    }

    void updateView(const AchievementsModel::Def& entry);
};
