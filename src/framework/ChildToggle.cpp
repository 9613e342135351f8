/*
 * Sets one child to the fixed state in _toggleOption at the moments its flags select, so a
 * repeated toggle does not flip it back. Scene and game events are listened to only between
 * onEnable and onDisable, and the game events act after _delay.
 */
#include "framework/ChildToggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "framework/GameplayEvents.h"

ENGINE_REGISTER_COMPONENT(ChildToggle);

void ChildToggle::toggle() {
    if (_child)
        _child->setActive(_toggleOption);
}

void ChildToggle::toggleDelayed() {
    // A request made while the object is inactive in the hierarchy is dropped, not postponed.
    if (gameObject()->activeInHierarchy())
        startRoutine(delayedToggle());
}

engine::Routine ChildToggle::delayedToggle() {
    co_await engine::wait(_delay);
    toggle();
}

void ChildToggle::awake() {
    if (_toggleOnAwake)
        toggle();
}

void ChildToggle::start() {
    if (_toggleOnStart)
        toggle();
}

void ChildToggle::onEnable() {
    // The listener tests its reference before use and reads the flag when a scene loads, not when
    // it is registered.
    engine::Ref<ChildToggle> self = this;
    mSceneLoadedToken = engine::SceneManager::addSceneLoadedListener([self](engine::Scene&) {
        if (self && self->_toggleOnSceneLoaded)
            self->toggle();
    });
    GameplayEvents::OnGameStart.add<&ChildToggle::onGameStart>(this);
    GameplayEvents::OnGameContinued.add<&ChildToggle::onGameContinued>(this);
    if (_toggleOnEnable)
        toggle();
    // With both enable flags set, the state is applied at once and again after _delay.
    if (_delayOnEnable)
        toggleDelayed();
}

void ChildToggle::onDisable() {
    engine::SceneManager::removeSceneLoadedListener(mSceneLoadedToken);
    GameplayEvents::OnGameStart.remove<&ChildToggle::onGameStart>(this);
    GameplayEvents::OnGameContinued.remove<&ChildToggle::onGameContinued>(this);
    if (_toggleOnDisable)
        toggle();
}

void ChildToggle::onGameStart() {
    if (_toggleOnGameStart)
        toggleDelayed();
}

void ChildToggle::onGameContinued() {
    if (_toggleOnGameContinue)
        toggleDelayed();
}
