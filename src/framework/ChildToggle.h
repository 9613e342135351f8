/*
 * Holds the settings of a component that pairs one child with a target state and a separate switch
 * for each moment at which that state may be applied. The switches are independent and start
 * false, so a new component has no moment chosen. The fields template passes the public settings
 * by name to whatever visitor it is given, and the delayed path is a routine of its own beside the
 * immediate toggle.
 */
#pragma once
#include "engine/core/GameObject.h"

// Sets a child's active state at chosen moments of its own life and of play (scene loaded, game
// start, continue), at once or after a delay.
class ChildToggle : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _child;
    bool _toggleOption = false;
    bool _toggleOnSceneLoaded = false;
    bool _toggleOnAwake = false;
    bool _toggleOnStart = false;
    bool _toggleOnEnable = false;
    bool _toggleOnDisable = false;
    bool _toggleOnGameStart = false;
    bool _toggleOnGameContinue = false;
    bool _delayOnEnable = false;
    float _delay = 0.0f;

    template <class F> static void fields(F& f) {
        f("_child", &ChildToggle::_child);
        f("_toggleOption", &ChildToggle::_toggleOption);
        f("_toggleOnSceneLoaded", &ChildToggle::_toggleOnSceneLoaded);
        f("_toggleOnAwake", &ChildToggle::_toggleOnAwake);
        f("_toggleOnStart", &ChildToggle::_toggleOnStart);
        f("_toggleOnEnable", &ChildToggle::_toggleOnEnable);
        f("_toggleOnDisable", &ChildToggle::_toggleOnDisable);
        f("_toggleOnGameStart", &ChildToggle::_toggleOnGameStart);
        f("_toggleOnGameContinue", &ChildToggle::_toggleOnGameContinue);
        f("_delayOnEnable", &ChildToggle::_delayOnEnable);
        f("_delay", &ChildToggle::_delay);
    }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void toggle();
    void toggleDelayed();
    void onGameStart();
    void onGameContinued();
    engine::Routine delayedToggle();

    // Left out of fields, so it is runtime state and not one of the named settings.
    int mSceneLoadedToken = 0;
};
