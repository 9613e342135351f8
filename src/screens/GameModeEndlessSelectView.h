#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"

// One endless tile: the endless mode's best score and the badge of the day's endless challenge; a tap
// starts the endless mode. The same tile sits hidden in each level mode's tile on the mode list and is
// shown by the level grid as its endless row.
class GameModeEndlessSelectView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> titleParent;
    engine::Ref<engine::Image> titleBG;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> topScoreLabel;
    AppModel::Mode modeID = AppModel::Mode::ClassicEndless;
    int numTotal = 0;
    int numDone = 0;
    int topScore = 0;
    bool readyForProduction = true;
    // Shown over a mode the game scene has no play for yet: the tile says so and starts nothing.
    engine::Ref<engine::GameObject> lockedParent;

    template <class F> static void fields(F& f) {
        f("titleParent", &GameModeEndlessSelectView::titleParent);
        f("titleBG", &GameModeEndlessSelectView::titleBG);
        f("title", &GameModeEndlessSelectView::title);
        f("topScoreLabel", &GameModeEndlessSelectView::topScoreLabel);
        f("modeID", &GameModeEndlessSelectView::modeID);
        f("numTotal", &GameModeEndlessSelectView::numTotal);
        f("numDone", &GameModeEndlessSelectView::numDone);
        f("topScore", &GameModeEndlessSelectView::topScore);
        f("readyForProduction", &GameModeEndlessSelectView::readyForProduction);
        f("lockedParent", &GameModeEndlessSelectView::lockedParent);
    }

    void awake() override;
    void start() override;

    void show(bool animated, float delay);
    void loadProgress();
    void ShowChallengeBadge();
    void playMode();

    void setMode(AppModel::Mode id) { modeID = id; }
    int countTotal() const { return numTotal; }
    int countDone() const { return numDone; }

    // Half to even, as the stored best scores are shown: 12.5 shows 12, 13.5 shows 14.
    static int roundScore(float score);

private:
    bool mBadgeShown = false;
};
