#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"

// One level button of the level grid: the level number or the mode's icon, the done mark, the day's
// challenge badge; a tap plays the level.
class LevelSelectLevelView : public engine::Behaviour {
public:
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;

    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Text> levelLabel;
    engine::Ref<engine::GameObject> doneCheck;
    engine::Ref<engine::GameObject> starIcon;
    engine::Ref<engine::GameObject> challengeBadge;
    engine::Ref<engine::GameObject> cloverIcon;
    engine::Ref<engine::GameObject> chestIcon;
    engine::Color colorUnlocked = engine::Color::white();
    engine::Color colorDone = engine::Color::white();
    bool done = false;
    bool challenge = false;
    bool starred = false;
    LevelDifficulty difficulty = LevelDifficulty::Easy;
    int level = 0;
    int displayLevel = 0;

    template <class F> static void fields(F& f) {
        f("bg", &LevelSelectLevelView::bg);
        f("levelLabel", &LevelSelectLevelView::levelLabel);
        f("doneCheck", &LevelSelectLevelView::doneCheck);
        f("starIcon", &LevelSelectLevelView::starIcon);
        f("challengeBadge", &LevelSelectLevelView::challengeBadge);
        f("cloverIcon", &LevelSelectLevelView::cloverIcon);
        f("chestIcon", &LevelSelectLevelView::chestIcon);
        f("colorUnlocked", &LevelSelectLevelView::colorUnlocked);
        f("colorDone", &LevelSelectLevelView::colorDone);
    }

    void hide();
    void setLevel(LevelDifficulty difficulty, int level, int displayLevel, bool done);
    void playLevel();
    // The mode's marker key + level ("fullclover7") is above 0.
    static bool isLevelCollectibleCollected(AppModel::Mode mode, const std::string& key, int level);

    // Which one of the number and the icons the button shows.
    enum class Face { Number, Star, Clover, Chest, Challenge };
    Face face() const { return mFace; }

private:
    Face mFace = Face::Number;
};
