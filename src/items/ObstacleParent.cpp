/*
 * Enters an obstacle group in the controller's registry and takes it out again, creating the
 * controller first if there is none. Permanent groups join on waking and leave on destruction; the
 * others join on enable and leave on disable, unless the culling hid them. Separate flags for the
 * event and the list make Subscribe and UnSubscribe harmless to repeat.
 */
#include "items/ObstacleParent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "framework/AppModel.h"
#include "items/Obstacle.h"
#include "items/ObstacleController.h"
#include "playerdata/GameModeModel.h"

ENGINE_REGISTER_COMPONENT(ObstacleParent);

bool& ObstacleParent::isDependencyReady() {
    static engine::RunScoped<bool> ready;
    return ready.get();
}

void ObstacleParent::DependencyInjectionCheck() {
    if (ObstacleController::Singleton || isDependencyReady())
        return;
    // Set before the template is created, so a failed attempt is not repeated by every later group
    // in this run.
    isDependencyReady() = true;
    if (engine::GameObject* go = engine::Templates::instantiate(dependencyFilename))
        go->transform()->setPositionAndRotation({0, 0, 0}, engine::Quat::identity());
}

void ObstacleParent::awake() {
    DependencyInjectionCheck();
    // Decided once, on waking: calling Recycle afterwards does not make the group permanent.
    mPermanent = !GameModeModel::isEndless(AppModel::ActiveMode()) || bRecycle;
    if (mPermanent)
        Subscribe();
}

// A group shown again after culling is still registered, so Subscribe then changes nothing.
void ObstacleParent::onEnable() {
    if (!mPermanent)
        Subscribe();
}

void ObstacleParent::onDisable() {
    // Hidden by the culling, an endless group keeps its place: only a registered group can be found
    // nearest again and shown, and the list keeps the course's order.
    if (!mPermanent && !hiddenByCulling)
        UnSubscribe();
}

void ObstacleParent::onDestroy() {
    UnSubscribe();
}

void ObstacleParent::OnItemLeftPlay() {
    if (!mPermanent && hiddenByCulling)
        UnSubscribe();
}

void ObstacleParent::Subscribe() {
    if (!mSubscribed) {
        ObstacleEventPublisher::OnParentIndexChange().add<&ObstacleParent::OnParentIndexChange>(this);
        mSubscribed = true;
    }
    // Without a controller the group stays unregistered, and a later Subscribe can still add it.
    if (ObstacleController* c = ObstacleController::Singleton.get(); c && !mRegistered) {
        registryIndex = c->Registry->AddObstacleParent(this);
        mRegistered = true;
    }
}

void ObstacleParent::UnSubscribe() {
    if (mSubscribed) {
        ObstacleEventPublisher::OnParentIndexChange().remove<&ObstacleParent::OnParentIndexChange>(this);
        mSubscribed = false;
    }
    // A group that never made it into the list takes nobody else's entry out.
    if (mRegistered)
        if (ObstacleController* c = ObstacleController::Singleton.get())
            c->Registry->RemoveObstacleParent(registryIndex);
    mRegistered = false;
}

// Follows removals ahead of it in the list, as from 4 to 3 when group 1 leaves, so that
// UnSubscribe later takes out the right entry.
void ObstacleParent::OnParentIndexChange(int32_t i) {
    if (mRegistered && registryIndex > i)
        --registryIndex;
}
