#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"

// One mode tile of the mode list: the mode's name on its colour, its levels done out of its levels
// and the percentage, the day's challenge badge; a tap opens the mode. A mode that cannot be played
// yet shows as a locked tile that says so and opens nothing.
class GameModeSelectView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> titleParent;
    engine::Ref<engine::Image> titleBG;
    engine::Ref<engine::Transform> badgeAnchor;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> levelDone;
    engine::Ref<engine::Text> levelMax;
    engine::Ref<engine::Text> levelPct;
    AppModel::Mode modeID = AppModel::Mode::ClassicChallenge;
    int numTotal = 0;
    int numDone = 0;
    int topScore = 0;
    // The endless tile of the mode's endless twin, shown inside the level grid.
    engine::Ref<engine::GameObject> endlessRow;
    bool readyForProduction = true;
    // A clear colour takes the mode table's colour.
    engine::Color titleColor = engine::Color::clear();
    bool forceBadge = false;
    // False for a mode whose play is not built yet: the tile shows lockedParent and opens nothing.
    bool playable = true;
    engine::Ref<engine::GameObject> lockedParent;
    // The figures a locked tile hides.
    engine::Ref<engine::GameObject> statsParent;

    template <class F> static void fields(F& f) {
        f("titleParent", &GameModeSelectView::titleParent);
        f("titleBG", &GameModeSelectView::titleBG);
        f("badgeAnchor", &GameModeSelectView::badgeAnchor);
        f("title", &GameModeSelectView::title);
        f("levelDone", &GameModeSelectView::levelDone);
        f("levelMax", &GameModeSelectView::levelMax);
        f("levelPct", &GameModeSelectView::levelPct);
        f("modeID", &GameModeSelectView::modeID);
        f("numTotal", &GameModeSelectView::numTotal);
        f("numDone", &GameModeSelectView::numDone);
        f("topScore", &GameModeSelectView::topScore);
        f("endlessRow", &GameModeSelectView::endlessRow);
        f("readyForProduction", &GameModeSelectView::readyForProduction);
        f("titleColor", &GameModeSelectView::titleColor);
        f("forceBadge", &GameModeSelectView::forceBadge);
        f("playable", &GameModeSelectView::playable);
        f("lockedParent", &GameModeSelectView::lockedParent);
        f("statsParent", &GameModeSelectView::statsParent);
    }

    void awake() override;

    // The arguments are not used.
    void show(bool animated, float delay);
    void loadProgress();
    void ShowDCBadge();
    void playMode();
    void playModeNoSound();

    void setMode(AppModel::Mode id) { modeID = id; }
    int countTotal() const { return numTotal; }
    int countDone() const { return numDone; }
    // The mode can be opened: it is playable and the table holds levels for it.
    bool isOpenable() const;

    // The done levels of a record that lie within the table's tiers; levels the table does not hold
    // are left out, and the first time a mode shows some, one log line says so.
    static int countDoneInTable(AppModel::Mode mode);

private:
    void openMode(bool tap);
    void showLocked(bool locked);
    bool mBadgeShown = false;
};
