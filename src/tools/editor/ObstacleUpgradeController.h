/*
 * Declares the optimiser's panel: its scene references, the cursor over the spawned copies and the
 * click handlers. The usual path is to generate a registry, upgrade it, show the copies, then
 * cycle through them while editing settings or marking removals, and finally save. The work on
 * obstacles is delegated to obstacleUpgrader, and generated registries are handed to the
 * comparison view's Catalog.
 */
#pragma once
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

// Only named through Ref in this header, so declarations are enough; the source file includes the
// full types.
class ObstacleCatalog;
class ObstacleTestingManager;
class ObstacleUpgrader;

// The collider optimiser's panel: builds a registry from an obstacle catalogue, runs the
// conversion, shows the converted copies one at a time, edits, tests and resets each copy's
// settings, marks copies for removal and saves.
class ObstacleUpgradeController : public engine::Behaviour {
public:
    // Claimed in awake by the first instance; any later one destroys its own game object.
    static inline engine::Ref<ObstacleUpgradeController> Singleton;

    // Receives the generated registry. Without it GenerateNewRegistry adds nothing and answers 0.
    engine::Ref<ObstacleTestingManager> obstacleTestingManager;
    engine::Ref<ObstacleUpgrader> obstacleUpgrader;
    engine::Ref<ObstacleCatalog> catalogToGenerate;
    // Its children are the copies on show and their order defines the index used everywhere.
    // DefferedUpgrade destroys them all, so keep nothing else under it.
    engine::Ref<engine::Transform> CatalogSpawnParent;
    engine::Ref<engine::GameObject> configPanel, cycleObstaclesButtons;
    engine::Ref<engine::Text> ObstacleIndexText, ObstacleNameText, statusText;
    engine::Ref<engine::Button> LeftButton, RightButton, RemoveButton, SaveButton, GenerateButton,
        UpgradeButton, ShowButton, openConfigButton, closeConfigButton, saveConfigButton, testConfigButton,
        resetConfigButton;
    // Their values are cast to the grouping and search enums, so the option order must follow
    // those enums.
    engine::Ref<engine::Dropdown> groupingTypeDropDown, searchTypeDropDown;
    engine::Ref<engine::InputField> euclideanThresholdInput, xThresholdInput, yThresholdInput,
        maxCollidersInput;

    // Keep each name matched to its member. The cursor is not listed and starts at 0.
    template <class F> static void fields(F& f) {
        f("obstacleTestingManager", &ObstacleUpgradeController::obstacleTestingManager);
        f("obstacleUpgrader", &ObstacleUpgradeController::obstacleUpgrader);
        f("catalogToGenerate", &ObstacleUpgradeController::catalogToGenerate);
        f("CatalogSpawnParent", &ObstacleUpgradeController::CatalogSpawnParent);
        f("configPanel", &ObstacleUpgradeController::configPanel);
        f("cycleObstaclesButtons", &ObstacleUpgradeController::cycleObstaclesButtons);
        f("ObstacleIndexText", &ObstacleUpgradeController::ObstacleIndexText);
        f("ObstacleNameText", &ObstacleUpgradeController::ObstacleNameText);
        f("statusText", &ObstacleUpgradeController::statusText);
        f("LeftButton", &ObstacleUpgradeController::LeftButton);
        f("RightButton", &ObstacleUpgradeController::RightButton);
        f("RemoveButton", &ObstacleUpgradeController::RemoveButton);
        f("SaveButton", &ObstacleUpgradeController::SaveButton);
        f("GenerateButton", &ObstacleUpgradeController::GenerateButton);
        f("UpgradeButton", &ObstacleUpgradeController::UpgradeButton);
        f("ShowButton", &ObstacleUpgradeController::ShowButton);
        f("openConfigButton", &ObstacleUpgradeController::openConfigButton);
        f("closeConfigButton", &ObstacleUpgradeController::closeConfigButton);
        f("saveConfigButton", &ObstacleUpgradeController::saveConfigButton);
        f("testConfigButton", &ObstacleUpgradeController::testConfigButton);
        f("resetConfigButton", &ObstacleUpgradeController::resetConfigButton);
        f("groupingTypeDropDown", &ObstacleUpgradeController::groupingTypeDropDown);
        f("searchTypeDropDown", &ObstacleUpgradeController::searchTypeDropDown);
        f("euclideanThresholdInput", &ObstacleUpgradeController::euclideanThresholdInput);
        f("xThresholdInput", &ObstacleUpgradeController::xThresholdInput);
        f("yThresholdInput", &ObstacleUpgradeController::yThresholdInput);
        f("maxCollidersInput", &ObstacleUpgradeController::maxCollidersInput);
    }

    // The child to hide at the next UpdateCurrentObstacle; it equals currentSpawnIndex after a
    // reset.
    int previousSpawnIndex = 0;
    // Zero-based child position, shown to the user counted from one.
    int currentSpawnIndex = 0;

    void awake() override;
    void start() override;

    void LeftButtonClick();
    void RightButtonClick();
    void RemoveObstacle();
    void SaveObstacles();
    // A registry of the catalogue's obstacles that hold no anchor yet; answers its entry count.
    int GenerateNewRegistry();
    // Does its work within the call, without waiting for a frame, and leaves the parent hidden
    // until ShowObstacles.
    void DefferedUpgrade();
    void ShowObstacles();
    void OpenObstacleConfigPanel();
    void CloseObstacleConfig();
    // False (nothing stored) when an input does not read as a number.
    bool SaveObstacleConfigForCurrentIndex();
    // Uses the settings already stored for the current copy and does not read the inputs, so edits
    // must be saved first to take part in the test.
    void TestObstacleConfig();
    void ResetObstacleConfig();
    // Moves the display from the previous child to the current one and refreshes the labels and
    // the settings panel. Set both indices before calling it.
    void UpdateCurrentObstacle();
    void SetConfigPanelData(int index);
    void DeactivateAll();

private:
    // Waits five frames, then moves the child now at index to the origin and activates it.
    engine::Routine ReEnableObject(int index);
    static engine::Routine WaitForFrames(int frameCount);
    void showCycleButtons();
    void status(const std::string& text);
    // Null when there is no such child, so test the result before use.
    engine::GameObject* childAt(int index) const;
};
