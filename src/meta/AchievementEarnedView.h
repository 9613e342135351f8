#pragma once
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "playerdata/AchievementsModel.h"

// The content of the notice of an unlocked achievement.
class AchievementEarnedView : public engine::Behaviour {
public:
    // The notice of this scene, made on first use under the screen's canvas.
    static inline engine::Ref<engine::GameObject> notice;

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> body;
    // Seconds the notice stays before it fades; it takes no touches, so play goes on under it.
    float shownFor = 3.0f;

    template <class F> static void fields(F& f) {
        f("icon", &AchievementEarnedView::icon);
        f("title", &AchievementEarnedView::title);
        f("body", &AchievementEarnedView::body);
        f("shownFor", &AchievementEarnedView::shownFor);
    }

    void updateView(const AchievementsModel::Def& entry);
    // Opens the notice ("achievement-unlock") for the achievement, or queues it behind the one
    // open; nothing without a canvas. Each closes itself after shownFor seconds.
    static void showNotice(const AchievementsModel::Def& entry);

private:
    void open(const AchievementsModel::Def& entry);
    // The next queued notice, once the one closing has faded.
    void openNext();

    std::deque<AchievementsModel::Def> mWaiting;
};
