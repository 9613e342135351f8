/*
 * Declares the two components of the proximity debug scene: a controller that owns the debug flag,
 * the marker prefabs and the objects being followed, and a panel that holds the scene's buttons.
 * Other tools reach the controller through its static Singleton. The comparison view clears the
 * flag when it gives way to the optimiser's view, and the optimiser's panel calls TurnDebugOn just
 * before it starts an upgrade.
 */
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class Obstacle;

// The proximity debugger: marks the obstacle nearest the ball and the colliders the proximity
// culling has switched on for it, following them each frame.
class ObstacleDebugController : public engine::Behaviour {
public:
    // May be empty, so callers test get() before use.
    static inline engine::Ref<ObstacleDebugController> Singleton;

    engine::Ref<engine::Transform> DebugParent;
    engine::Ref<engine::GameObject> closestObstaclePrefab;
    engine::Ref<engine::GameObject> closestColliderPrefab;
    int closestColliderCount = 15;

    // Pairs each name with its member for the visitor f. The state further down is not listed and
    // starts from the initialisers.
    template <class F> static void fields(F& f) {
        f("DebugParent", &ObstacleDebugController::DebugParent);
        f("closestObstaclePrefab", &ObstacleDebugController::closestObstaclePrefab);
        f("closestColliderPrefab", &ObstacleDebugController::closestColliderPrefab);
        f("closestColliderCount", &ObstacleDebugController::closestColliderCount);
    }

    bool isDebugEnabled = false;
    bool isActivated = false;
    engine::Ref<Obstacle> closestObstacleRef;
    engine::Ref<engine::GameObject> closestObstacle;
    std::vector<engine::Ref<engine::Transform>> closestCollidersRef;
    std::vector<engine::Ref<engine::GameObject>> closestColliders;
    int collidersToEnable = 0;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void ToggleDebug();
    void TurnDebugOn();
    // Clears the flag and nothing else; this call touches no marker, as that is left to other
    // methods.
    void TurnDebugOff() { isDebugEnabled = false; }
    bool GetDebugMode() const { return isDebugEnabled; }
    void turnOffAll();
    void updateAllClosestColliders();
    void OnClosestObstacleChange(int obstacleIndex);
    void OnClosestColliderChange(int colliderIndex);

private:
    engine::GameObject* makeMarker(engine::GameObject* prefab, const char* name);
};

// The buttons of the proximity debug scene.
class ObstacleDebugSceneUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> speedTestButtonText, debugButtonText;
    engine::Ref<engine::Button> speedTestButton, debugButton, homeButton;
    // Listed in fields as well, so true is only the value used when the data gives none.
    bool DeactivateRoutine = true;

    template <class F> static void fields(F& f) {
        f("speedTestButtonText", &ObstacleDebugSceneUI::speedTestButtonText);
        f("debugButtonText", &ObstacleDebugSceneUI::debugButtonText);
        f("speedTestButton", &ObstacleDebugSceneUI::speedTestButton);
        f("debugButton", &ObstacleDebugSceneUI::debugButton);
        f("homeButton", &ObstacleDebugSceneUI::homeButton);
        f("DeactivateRoutine", &ObstacleDebugSceneUI::DeactivateRoutine);
    }

    void start() override;
    // "On" lets the registry hide far obstacle groups; "Off" keeps them all active.
    void SpeedTestButtonClick();
    void DebugButtonClick();
    void HomeButtonClick();
};
