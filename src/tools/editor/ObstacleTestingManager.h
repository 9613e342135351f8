/*
 * Declares the component behind the comparison view. Its selection is three integers: a registry,
 * an obstacle within it and a number of copies. The click handlers change one of them and then
 * rebuild the copies through UpdateCurrentObstacle. The scene references are optional one by one,
 * as the code tests each for null before using it.
 */
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tools/editor/ObstacleEntryRegistry.h"

// The comparison view of the obstacle optimisation scene: shows 1 to 60 copies of one obstacle of
// its registries, converted and unconverted side by side, so that their cost can be compared; it
// switches to the optimiser's view, which shares the registries.
class ObstacleTestingManager : public engine::Behaviour {
public:
    // The optimiser's panel appends generated registries here, so its size can grow while the view
    // exists; the step methods read it afresh each time.
    std::vector<ObstacleEntryRegistry> Catalog;
    engine::Ref<engine::Button> OneObstacleButton, TenObstacleButton, TwentyObstacleButton,
        ThirtyObstacleButton, SixtyObstacleButton, updateSceneButton, backButton, leftRegistryButton,
        rightRegistryButton, leftButton, rightButton, newObstacleToggle, originalObstacleToggle;
    engine::Ref<engine::GameObject> obstacleContainer, obstacleView, upgradeView;
    // Every child of these two is destroyed at each rebuild, so nothing permanent may be placed
    // under them.
    engine::Ref<engine::Transform> NewObstaclesParent, OriginalObstaclesParent;
    engine::Ref<engine::Text> ObstacleRegistryIndexText, ObstacleRegistryNameText, ObstacleIndexText,
        ObstacleNameText;

    // The names must stay matched to their members. The selection state below is not listed and
    // starts from its initialisers.
    template <class F> static void fields(F& f) {
        f("Catalog", &ObstacleTestingManager::Catalog);
        f("OneObstacleButton", &ObstacleTestingManager::OneObstacleButton);
        f("TenObstacleButton", &ObstacleTestingManager::TenObstacleButton);
        f("TwentyObstacleButton", &ObstacleTestingManager::TwentyObstacleButton);
        f("ThirtyObstacleButton", &ObstacleTestingManager::ThirtyObstacleButton);
        f("SixtyObstacleButton", &ObstacleTestingManager::SixtyObstacleButton);
        f("updateSceneButton", &ObstacleTestingManager::updateSceneButton);
        f("backButton", &ObstacleTestingManager::backButton);
        f("leftRegistryButton", &ObstacleTestingManager::leftRegistryButton);
        f("rightRegistryButton", &ObstacleTestingManager::rightRegistryButton);
        f("leftButton", &ObstacleTestingManager::leftButton);
        f("rightButton", &ObstacleTestingManager::rightButton);
        f("newObstacleToggle", &ObstacleTestingManager::newObstacleToggle);
        f("originalObstacleToggle", &ObstacleTestingManager::originalObstacleToggle);
        f("obstacleContainer", &ObstacleTestingManager::obstacleContainer);
        f("obstacleView", &ObstacleTestingManager::obstacleView);
        f("upgradeView", &ObstacleTestingManager::upgradeView);
        f("NewObstaclesParent", &ObstacleTestingManager::NewObstaclesParent);
        f("OriginalObstaclesParent", &ObstacleTestingManager::OriginalObstaclesParent);
        f("ObstacleRegistryIndexText", &ObstacleTestingManager::ObstacleRegistryIndexText);
        f("ObstacleRegistryNameText", &ObstacleTestingManager::ObstacleRegistryNameText);
        f("ObstacleIndexText", &ObstacleTestingManager::ObstacleIndexText);
        f("ObstacleNameText", &ObstacleTestingManager::ObstacleNameText);
    }

    // Both indices count from zero and are moved through wrap, which keeps them from going
    // negative. They stay 0 when there is nothing to select.
    int currentRegistryIndex = 0;
    int currentObstacleIndex = 0;
    // Zero means no count has been chosen yet, which lets the first selection through.
    int currentObstacleCount = 0;
    // These mirror the active state of the two parents. Nothing applies them at start, so the
    // parents must begin active for the first toggle click to hide them.
    bool isNewObstacleOn = true;
    bool isOriginalObstacleOn = true;
    // The count button that is outlined now, or null before the first selection.
    engine::Ref<engine::Button> currentObstacleButton;

    void onEnable() override;
    void start() override;

    // The count decides what is spawned; the button is used only to move the outline.
    void ObstacleCountButtonClick(int count, engine::Button* button);
    void UpdateSceneButtonClick();
    void BackButtonClick();
    void LeftRegistryButtonClick() { stepRegistry(-1); }
    void RightRegistryButtonClick() { stepRegistry(1); }
    void LeftButtonClick() { stepObstacle(-1); }
    void RightButtonClick() { stepObstacle(1); }
    void NewObstacleToggleClick();
    void OriginalObstacleToggleClick();
    void UpdateCurrentRegistry();
    void UpdateCurrentObstacle();
    static void DestroyChildObjects(engine::Transform* parent);
    // Spawns currentObstacleCount copies of prefab, and none if prefab or parent is null. It does
    // not clear the parent first; UpdateCurrentObstacle does that.
    void SpawnObstacles(engine::GameObject* prefab, engine::Transform* parent, bool newObstacle);

private:
    void stepRegistry(int step);
    void stepObstacle(int step);
    const ObstacleEntry* currentEntry() const;
    // Set on the first onEnable, so that hiding and showing the view does not add the listeners
    // again.
    bool mWired = false;
};
