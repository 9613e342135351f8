/*
 * Destroys the whole object, not just this component, at start outside Sandbox.
 */
#include "framework/SandboxOnly.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/AppModel.h"

ENGINE_REGISTER_COMPONENT(SandboxOnly);

void SandboxOnly::start() {
    if (AppModel::ActiveEnv() != AppModel::Environment::Sandbox)
        engine::destroy(gameObject());
}
