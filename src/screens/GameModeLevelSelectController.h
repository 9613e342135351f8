#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"
#include "framework/ManagedUpdateController.h"
#include "framework/PrefabPool.h"

class LevelSelectLevelRow;
class LevelSelectLevelView;

// The level grid of the mode select scene: every level of one mode in rows of four under tier
// headers, with the mode's endless tile as an extra group. Rows, spacers and headers come from a pool
// and go back when the grid is cleared. A tap on a level loads the mode's game scene; the back key
// fades the grid out to the mode list.
class GameModeLevelSelectController : public engine::Behaviour, public IManagedUpdate {
public:
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;

    static inline engine::Ref<GameModeLevelSelectController> instance;
    // Set with the mode list's jump request; no scroll position depends on it.
    static inline int jumpToLevel = 0;

    engine::Ref<engine::Image> titleBG;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> levelDone;
    engine::Ref<engine::Text> levelMax;
    engine::Ref<engine::Transform> levelParent;
    engine::Ref<engine::GameObject> levelRowPrefab;
    engine::Ref<engine::GameObject> levelSpacerPrefab;
    engine::Ref<engine::GameObject> groupHeaderPrefab;
    engine::Ref<engine::GameObject> secretRevealFxPrefab;
    std::unique_ptr<PrefabPool> prefabPool;
    engine::Ref<engine::Transform> prefabParent;
    std::vector<engine::Ref<engine::GameObject>> activeLevelRows;
    std::vector<engine::Ref<LevelSelectLevelView>> secretLevels;
    std::vector<engine::Ref<engine::GameObject>> activeHeaders;
    std::vector<engine::Ref<engine::Transform>> bottomSpacers;
    engine::Ref<engine::GameObject> endlessRow;
    AppModel::Mode currentMode = AppModel::Mode::None;
    bool hiding = false;
    std::vector<engine::Color> bannerColors;
    std::vector<engine::Ref<engine::GameObject>> headerBtns;
    float scrollToBuffer = -50.0f;
    float scrollAnimTime = 0.5f;
    Anim::Modes scrollAnimMode = Anim::Modes::EaseOut;
    bool showEndlessFirst = true;
    std::map<int, engine::Ref<engine::Transform>> levelRowMap;

    template <class F> static void fields(F& f) {
        f("titleBG", &GameModeLevelSelectController::titleBG);
        f("title", &GameModeLevelSelectController::title);
        f("levelDone", &GameModeLevelSelectController::levelDone);
        f("levelMax", &GameModeLevelSelectController::levelMax);
        f("levelParent", &GameModeLevelSelectController::levelParent);
        f("levelRowPrefab", &GameModeLevelSelectController::levelRowPrefab);
        f("levelSpacerPrefab", &GameModeLevelSelectController::levelSpacerPrefab);
        f("groupHeaderPrefab", &GameModeLevelSelectController::groupHeaderPrefab);
        f("secretRevealFxPrefab", &GameModeLevelSelectController::secretRevealFxPrefab);
        f("prefabParent", &GameModeLevelSelectController::prefabParent);
        f("bottomSpacers", &GameModeLevelSelectController::bottomSpacers);
        f("bannerColors", &GameModeLevelSelectController::bannerColors);
        f("headerBtns", &GameModeLevelSelectController::headerBtns);
        f("scrollToBuffer", &GameModeLevelSelectController::scrollToBuffer);
        f("scrollAnimTime", &GameModeLevelSelectController::scrollAnimTime);
        f("scrollAnimMode", &GameModeLevelSelectController::scrollAnimMode);
        f("showEndlessFirst", &GameModeLevelSelectController::showEndlessFirst);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void ManagedUpdate() override;

    void show(AppModel::Mode modeID, const std::string& titleText, engine::Color colorBG,
              engine::GameObject* newEndlessRow, bool playButtonTap);
    void hide();
    void refresh(float delayTime);
    void refreshDisplay();
    void playLevel(LevelDifficulty diff, int level);
    // Makes the level the active one and opens its mode's game scene, as a tap on its tile does.
    static void startLevel(AppModel::Mode mode, LevelDifficulty diff, int level);
    void scrollToHeader(LevelDifficulty diff);
    // The tier buttons' binding: the tier's value.
    void scrollToHeaderIndex(int diff);
    void scrollToStart(bool tap);
    void scrollToLevel(int level);
    void scrollToEnd();
    void scrollToEndNextFrame(int level);
    void disableActiveLevels();

    // Where the content stands for the start, a tier's header and an overall level index.
    float getStartPosition() const;
    float getHeaderPosition(LevelDifficulty diff) const;
    float getLevelPosition(int level) const;

    // The rows and spacers in use, the headers placed, the buttons shown (for the screen's tests).
    int countShownLevels() const { return mShownLevels; }
    int countDoneLevels() const { return mDoneLevels; }

private:
    void showHeaderButtons();
    void showWithGroups(int groups);
    void placeHeader(LevelDifficulty tier);
    LevelSelectLevelRow* placeRow();
    void placeSpacer();
    void placeEndlessRow();
    void scrollToChallenge(AppModel::Mode mode);
    void placeContent(float position);
    void animateContentTo(float position);
    float viewportHeight() const;
    float contentHeight() const;
    engine::Routine refreshLater(float delayTime);
    engine::Routine revealSecrets();
    engine::Routine revealOne(engine::Ref<LevelSelectLevelView> button, float delay);
    engine::Routine scrollToLevelLater(int level);
    engine::Routine endNextFrame();

    engine::RoutineHandle mScrollRoutine;
    int mShownLevels = 0;
    int mDoneLevels = 0;
};
