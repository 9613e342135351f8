/*
 * Switches its whole object off at start outside the Sandbox environment, without destroying it.
 */
#include "framework/SandboxDisableOnly.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/AppModel.h"

ENGINE_REGISTER_COMPONENT(SandboxDisableOnly);

void SandboxDisableOnly::start() {
    if (AppModel::ActiveEnv() != AppModel::Environment::Sandbox)
        gameObject()->setActive(false);
}
