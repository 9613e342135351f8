/*
 * Shows markers on the obstacle and colliders that the obstacle system reports as closest, with a
 * small button panel to switch them. The publisher's events only change which targets are
 * remembered; `update()` shows the markers and moves the collider markers along. `isDebugEnabled`
 * is the user's switch, while `isActivated` tells whether the markers have been shown for the
 * present target, so clearing it makes the next update show them afresh. Marker i always belongs
 * to slot i of `closestCollidersRef`.
 */
#include "tools/editor/ObstacleDebugController.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "items/Obstacle.h"
#include "items/ObstacleController.h"
#include "items/ObstacleEventPublisher.h"

ENGINE_REGISTER_COMPONENT(ObstacleDebugController);
ENGINE_REGISTER_COMPONENT(ObstacleDebugSceneUI);

engine::GameObject* ObstacleDebugController::makeMarker(engine::GameObject* prefab, const char* name) {
    engine::Transform* parent = DebugParent ? DebugParent.get() : transform();
    // Without a prefab an empty object with the given name takes the marker's place, so the code
    // that moves and switches markers works the same.
    engine::GameObject* marker =
        prefab ? engine::instantiate(prefab, parent) : engine::GameObject::create(name, parent);
    // Markers start hidden and appear only once debugging is on and there is something to mark.
    marker->setActive(false);
    return marker;
}

void ObstacleDebugController::awake() {
    // A second instance removes its own object and returns before it creates markers or takes over
    // `Singleton`.
    if (Singleton && Singleton.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Singleton = this;
    closestObstacle = makeMarker(closestObstaclePrefab.get(), "closest obstacle");
    // A negative setting counts as zero; converted to an unsigned size below, it would become a
    // huge number.
    const int count = std::max(0, closestColliderCount);
    for (int i = 0; i < count; ++i)
        closestColliders.emplace_back(makeMarker(closestColliderPrefab.get(), "closest collider"));
    // Given the same length as `closestColliders`, because the loops index both lists with one
    // counter.
    closestCollidersRef.assign(static_cast<size_t>(count), nullptr);
}

void ObstacleDebugController::onEnable() {
    ObstacleEventPublisher::OnClosestObstacleChange().add<&ObstacleDebugController::OnClosestObstacleChange>(
        this);
    ObstacleEventPublisher::OnClosestColliderChange().add<&ObstacleDebugController::OnClosestColliderChange>(
        this);
}

void ObstacleDebugController::onDisable() {
    // Takes back the subscriptions made in `onEnable()`, so the publisher does not call this
    // object while it is disabled.
    ObstacleEventPublisher::OnClosestObstacleChange()
        .remove<&ObstacleDebugController::OnClosestObstacleChange>(this);
    ObstacleEventPublisher::OnClosestColliderChange()
        .remove<&ObstacleDebugController::OnClosestColliderChange>(this);
}

void ObstacleDebugController::TurnDebugOn() {
    ObstacleController* controller = ObstacleController::Singleton.get();
    // The markers can be switched on only while the obstacle controller has its own debug flag
    // set; otherwise the request has no effect.
    if (!controller || !controller->isDebugEnabled || isDebugEnabled)
        return;
    isDebugEnabled = true;
    // Change events are ignored while debugging is off, so the present target has to be fetched
    // here instead of waiting for the next change.
    closestObstacleRef = controller->closestObstacle;
    if (closestObstacleRef && closestObstacle)
        closestObstacle->transform()->setPosition(closestObstacleRef->transform()->position());
    updateAllClosestColliders();
}

void ObstacleDebugController::ToggleDebug() {
    if (isDebugEnabled)
        TurnDebugOff();
    else
        TurnDebugOn();
}

void ObstacleDebugController::turnOffAll() {
    if (closestObstacle)
        closestObstacle->setActive(false);
    for (auto& marker : closestColliders)
        if (marker)
            marker->setActive(false);
    // Only hides the markers: the remembered targets stay, and the cleared flag lets `update()`
    // show them again.
    isActivated = false;
}

void ObstacleDebugController::updateAllClosestColliders() {
    Obstacle* shown = closestObstacleRef.get();
    // Without an obstacle the number is zero, so the loop below empties every slot and hides every
    // collider marker.
    collidersToEnable = shown ? shown->collidersToEnable : 0;
    for (size_t i = 0; i < closestColliders.size(); ++i) {
        engine::Transform* target = nullptr;
        // A slot needs to be within both the number to enable and the obstacle's list. With four
        // markers, three to enable and two colliders listed, slots 0 and 1 get a target and slots
        // 2 and 3 are emptied, which also drops targets of the previous obstacle.
        if (shown && static_cast<int>(i) < collidersToEnable && i < shown->closestColliders.size())
            target = shown->closestColliders[i].get();
        closestCollidersRef[i] = target;
        if (closestColliders[i])
            closestColliders[i]->setActive(target != nullptr);
    }
}

void ObstacleDebugController::update() {
    if (!isDebugEnabled) {
        // Switching debugging off takes effect here: the markers are hidden once, and later
        // updates find the flag cleared.
        if (isActivated)
            turnOffAll();
        return;
    }
    ObstacleController* controller = ObstacleController::Singleton.get();
    const bool empty = !controller || !controller->Registry || controller->Registry->GetObstacles().empty();
    if (empty) {
        // With no obstacles left the markers are hidden but debugging stays on, so they come back
        // when obstacles do.
        if (closestObstacle && closestObstacle->activeSelf())
            turnOffAll();
        return;
    }
    // Runs once after debugging is switched on or the closest obstacle changes, not on every
    // update.
    if (!isActivated) {
        if (closestObstacle)
            closestObstacle->setActive(true);
        for (size_t i = 0; i < closestColliders.size(); ++i)
            if (closestColliders[i])
                closestColliders[i]->setActive(static_cast<int>(i) < collidersToEnable &&
                                               closestCollidersRef[i]);
        isActivated = true;
    }
    // More colliders than markers: the markers show the nearest ones, the rest go unmarked.
    const size_t shown =
        std::min(closestColliders.size(), static_cast<size_t>(std::max(0, collidersToEnable)));
    // Collider markers follow their targets on every update. The obstacle marker is not moved
    // here; it is set when the obstacle changes or debugging is switched on.
    for (size_t i = 0; i < shown; ++i)
        if (closestCollidersRef[i] && closestColliders[i])
            closestColliders[i]->transform()->setPosition(closestCollidersRef[i]->position());
}

void ObstacleDebugController::OnClosestObstacleChange(int obstacleIndex) {
    if (!isDebugEnabled)
        return;
    // Makes the next update go through the activation step again for the new obstacle.
    isActivated = false;
    ObstacleController* controller = ObstacleController::Singleton.get();
    closestObstacleRef =
        controller && controller->Registry ? controller->Registry->GetObstacle(obstacleIndex) : nullptr;
    if (!closestObstacleRef)
        return;
    if (closestObstacle) {
        closestObstacle->transform()->setPosition(closestObstacleRef->transform()->position());
        closestObstacle->setActive(true);
    }
    updateAllClosestColliders();
}

void ObstacleDebugController::OnClosestColliderChange(int colliderIndex) {
    // Negative indices are turned away before the conversion to an unsigned type.
    if (!isDebugEnabled || !closestObstacleRef || colliderIndex < 0)
        return;
    const auto i = static_cast<size_t>(colliderIndex);
    // The index must fit both the marker slots and the obstacle's list: with three markers, a
    // change at index 4 is ignored. Only the target is exchanged here; the marker moves there in
    // the next update.
    if (i < closestCollidersRef.size() && i < closestObstacleRef->closestColliders.size())
        closestCollidersRef[i] = closestObstacleRef->closestColliders[i].get();
}

void ObstacleDebugSceneUI::start() {
    auto wire = [](engine::Button* b, auto&& handler) {
        if (b)
            b->onClick.addListener(handler);
    };
    wire(speedTestButton.get(), [this] { SpeedTestButtonClick(); });
    wire(debugButton.get(), [this] { DebugButtonClick(); });
    wire(homeButton.get(), [this] { HomeButtonClick(); });
    // Called once without a click to bring the label and the registry in line. As the call flips
    // the flag, the panel starts with the opposite of the field's initial value.
    SpeedTestButtonClick();
}

void ObstacleDebugSceneUI::SpeedTestButtonClick() {
    DeactivateRoutine = !DeactivateRoutine;
    if (speedTestButtonText)
        speedTestButtonText->setText(DeactivateRoutine ? "On" : "Off");
    if (ObstacleController* controller = ObstacleController::Singleton.get();
        controller && controller->Registry)
        controller->Registry->deactivateRoutineOverride = !DeactivateRoutine;
}

void ObstacleDebugSceneUI::DebugButtonClick() {
    ObstacleDebugController* debug = ObstacleDebugController::Singleton.get();
    if (debug)
        debug->ToggleDebug();
    // The label is read back from the controller after the toggle, because switching on can be
    // declined; it then still says "MARKERS OFF".
    if (debugButtonText)
        debugButtonText->setText(debug && debug->GetDebugMode() ? "MARKERS ON" : "MARKERS OFF");
}

void ObstacleDebugSceneUI::HomeButtonClick() {
    engine::SceneManager::loadScene("hopHomeScene");
}
