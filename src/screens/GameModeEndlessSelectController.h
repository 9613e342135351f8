#pragma once
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/AppModel.h"
#include "framework/ManagedUpdateController.h"

class AlertDialog;

// The endless mode list of the endless mode select scene: one tile per endless mode; a tap starts it.
class GameModeEndlessSelectController : public engine::Behaviour, public IManagedUpdate {
public:
    static inline engine::Ref<GameModeEndlessSelectController> instance;
    // Where the list stood when a tile started its run: the player comes back to the same place.
    static inline std::optional<float> keptListY;

    engine::Ref<AlertDialog> deleteDialog;
    engine::Ref<engine::Transform> gameModeParent;
    std::vector<engine::Ref<engine::Transform>> endSpacers;
    float modeRowHeight = 200.0f;
    std::vector<engine::Ref<engine::GameObject>> debugFeatureParents;
    engine::Ref<engine::GameObject> challengeBadge;

    template <class F> static void fields(F& f) {
        f("deleteDialog", &GameModeEndlessSelectController::deleteDialog);
        f("gameModeParent", &GameModeEndlessSelectController::gameModeParent);
        f("endSpacers", &GameModeEndlessSelectController::endSpacers);
        f("modeRowHeight", &GameModeEndlessSelectController::modeRowHeight);
        f("debugFeatureParents", &GameModeEndlessSelectController::debugFeatureParents);
        f("challengeBadge", &GameModeEndlessSelectController::challengeBadge);
    }

    static void playMode(AppModel::Mode modeID);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void ManagedUpdate() override;

    void requestMode(AppModel::Mode modeID);
    void exit();
    void requestResetProgress();
    void confirmResetProgress();
    void confirmResetAchievements();
    void confirmResetAll();
    void updateViews();

private:
    void closeDeleteDialog();
};
