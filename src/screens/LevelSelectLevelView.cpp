/*
 * Turns one level of the grid into what its button shows, and passes a tap on to the grid
 * controller. setLevel() stores the level, works out which icons apply in the current mode and
 * picks a single face from them; playLevel() later uses the stored values, so setLevel() has to
 * come first. Buttons can be filled again, so each call clears the old icons before it shows new
 * ones.
 */
#include "screens/LevelSelectLevelView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIActions.h"
#include "framework/Formatter.h"
#include "meta/ChallengeModel.h"
#include "playerdata/ProgressModel.h"
#include "screens/GameModeLevelSelectController.h"
#include "services/Analytics.h"

ENGINE_REGISTER_COMPONENT(LevelSelectLevelView);
ENGINE_REGISTER_UI_ACTION(LevelSelectLevelView, playLevel);

using Mode = AppModel::Mode;

namespace {

void setActive(engine::GameObject* object, bool active) {
    if (object)
        object->setActive(active);
}

// The grid may show another mode than the active one, so its own mode wins while a grid exists.
Mode gridMode() {
    GameModeLevelSelectController* grid = GameModeLevelSelectController::instance;
    return grid ? grid->currentMode : AppModel::ActiveMode();
}

} // namespace

void LevelSelectLevelView::hide() {
    // Switches off the image, not the object, so setLevel() has to enable it again.
    if (bg)
        bg->setEnabled(false);
    setActive(doneCheck.get(), false);
    setActive(starIcon.get(), false);
    setActive(cloverIcon.get(), false);
    setActive(chestIcon.get(), false);
    if (levelLabel)
        levelLabel->gameObject()->setActive(false);
}

bool LevelSelectLevelView::isLevelCollectibleCollected(Mode mode, const std::string& key, int level) {
    return ProgressModel::Instance().getLevelMarker(mode, key + std::to_string(level)) > 0;
}

void LevelSelectLevelView::setLevel(LevelDifficulty newDifficulty, int newLevel, int newDisplayLevel,
                                    bool isDone) {
    if (bg)
        bg->setEnabled(true);
    done = isDone;
    difficulty = newDifficulty;
    level = newLevel;
    displayLevel = newDisplayLevel;
    const Mode mode = gridMode();
    challenge = ChallengeModel::Instance().isActiveChallengeLevel(mode, difficulty, level);

    bool clover = false;
    bool chest = false;
    starred = false;
    switch (mode) {
    case Mode::Star:
    case Mode::StarEndless:
        // The star goes by place, not by level number: the fourth child of the parent gets it, so
        // reordering the siblings moves it.
        starred = transform()->siblingIndex() == 3;
        break;
    case Mode::Lucky:
    case Mode::LuckyEndless:
        // Every fourth level qualifies: displayLevel 3, 7 and 11, labelled 4, 8 and 12. Once
        // collected, the clover gives way to the plain number.
        clover = displayLevel % 4 == 3 && !isLevelCollectibleCollected(mode, "fullclover", displayLevel);
        break;
    case Mode::Dungeon:
    case Mode::DungeonEndless:
        chest = displayLevel % 4 == 3 && !isLevelCollectibleCollected(mode, "chest", displayLevel);
        break;
    default:
        break;
    }
    if (levelLabel)
        levelLabel->setText(Formatter::commaSep(displayLevel + 1));
    setActive(challengeBadge.get(), false);
    setActive(starIcon.get(), false);
    setActive(cloverIcon.get(), false);
    setActive(chestIcon.get(), false);
    if (levelLabel)
        levelLabel->gameObject()->setActive(false);
    // The order sets the priority: a challenge hides any other icon, and the number appears only
    // when nothing else applies. starred keeps its value even under a challenge badge.
    if (challenge) {
        mFace = Face::Challenge;
        setActive(challengeBadge.get(), true);
        if (bg)
            bg->color = colorUnlocked;
    } else if (starred) {
        mFace = Face::Star;
        setActive(starIcon.get(), true);
    } else if (clover) {
        mFace = Face::Clover;
        setActive(cloverIcon.get(), true);
    } else if (chest) {
        mFace = Face::Chest;
        setActive(chestIcon.get(), true);
    } else {
        mFace = Face::Number;
        if (levelLabel)
            levelLabel->gameObject()->setActive(true);
    }
    // The done mark is independent of the face, so it can sit beside an icon as well as a number.
    setActive(doneCheck.get(), done);
    if (bg)
        bg->color = done ? colorDone : colorUnlocked;
}

void LevelSelectLevelView::playLevel() {
    if (challenge)
        Analytics::track("ChallengeViaLevelSelect", Analytics::Level::Minimal);
    // Passes level, not displayLevel, which serves the label and the collectibles. Without a grid
    // the tap starts nothing.
    if (GameModeLevelSelectController* grid = GameModeLevelSelectController::instance)
        grid->playLevel(difficulty, level);
}
