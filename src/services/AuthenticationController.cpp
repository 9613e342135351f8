#include "services/AuthenticationController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

ENGINE_REGISTER_COMPONENT(AuthenticationController);

void AuthenticationController::awake() {
    // One per game: a later copy (a scene loaded again) removes itself.
    if (instance && instance.get() != this) {
        engine::destroy(this);
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void AuthenticationController::onDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}
