#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/ManagedUpdateController.h"
#include "services/RemoteConfigData.h"

class AlertDialog;
class GameModeLevelSelectController;
class GameModeSelectView;

// The mode list of the mode select scene: one tile per level mode with its progress, the total over
// all tiles, the challenge badges; a tile opens the mode's level grid in the same scene, or starts an
// endless mode. Other screens can ask the next mode list to open a mode at once.
class GameModeSelectController : public engine::Behaviour, public IManagedUpdate {
public:
    static inline engine::Ref<GameModeSelectController> instance;
    // The jump the next mode list takes when it starts; it survives scene changes.
    static inline AppModel::Mode jumpToMode = AppModel::Mode::ClassicChallenge;
    static inline int jumpToLevel = 0;
    static inline bool jumpToActive = false;
    // Told of every mode the player picks, before the mode opens (the automatic tester listens).
    static inline std::function<void(AppModel::Mode)> onModePicked;

    engine::Ref<GameModeLevelSelectController> levelSelect;
    engine::Ref<AlertDialog> deleteDialog;
    engine::Ref<engine::Transform> gameModeParent;
    engine::Ref<engine::Text> totalCounter;
    std::vector<engine::Ref<engine::Transform>> endSpacers;
    float modeRowHeight = 200.0f;
    std::vector<engine::Ref<engine::GameObject>> debugFeatureParents;
    std::vector<engine::Ref<GameModeSelectView>> activeViews;
    engine::Ref<engine::GameObject> challengeBadge;
    bool recordedUserParams = false;

    template <class F> static void fields(F& f) {
        f("levelSelect", &GameModeSelectController::levelSelect);
        f("deleteDialog", &GameModeSelectController::deleteDialog);
        f("gameModeParent", &GameModeSelectController::gameModeParent);
        f("totalCounter", &GameModeSelectController::totalCounter);
        f("endSpacers", &GameModeSelectController::endSpacers);
        f("modeRowHeight", &GameModeSelectController::modeRowHeight);
        f("debugFeatureParents", &GameModeSelectController::debugFeatureParents);
        f("challengeBadge", &GameModeSelectController::challengeBadge);
    }

    static void requestJumpTo(AppModel::Mode modeID, int level);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void ManagedUpdate() override;

    void playMode(AppModel::Mode modeID, const std::string& title, engine::Color color,
                  engine::GameObject* endlessRow, bool playButtonTap);
    void requestMode(AppModel::Mode modeID);
    void exit();
    void markModeSelectSeen();
    void playCurrentChallenge();
    void requestResetProgress();
    void confirmResetProgress();
    void confirmResetAchievements();
    void confirmResetAll();
    void updateViews();
    void updateUserProperties();

private:
    void prepareView();
    void performJumpTo();
    void closeDeleteDialog();
    engine::Routine userPropertiesNextFrame();
    engine::Routine challengeSceneLater();
};
