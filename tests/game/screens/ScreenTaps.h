#pragma once
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "framework/AppModel.h"

// Reaching a screen as a player does: the home screen, a tap on one of its buttons, the back key.
namespace screentaps {

// The active scene's name; empty between scenes.
inline std::string sceneName() {
    auto* s = engine::SceneManager::activeScene();
    return s ? s->name() : "";
}

// Runs frames until `done` holds, at most the seconds given; whether it holds.
template <class F> bool until(F&& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i)
        engine::Application::runFrames(1);
    return done();
}

inline bool isScene(const std::string& name) {
    return engine::SceneManager::activeScene() && engine::SceneManager::activeScene()->name() == name;
}

// Runs frames until the scene is open; false when it does not open within five seconds.
inline bool waitForScene(const std::string& name) {
    for (int i = 0; i < 300 && !isScene(name); ++i)
        engine::Application::runFrames(1);
    engine::Application::runFrames(2);
    return isScene(name);
}

// A finger down and up on the middle of the object.
inline void tap(engine::GameObject* go) {
    engine::Vec3 corners[4];
    static_cast<engine::RectTransform*>(go->transform())->getWorldCorners(corners);
    const engine::Vec2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    engine::Input::pointerDown(1, at);
    engine::Application::runFrames(1);
    engine::Input::pointerUp(1, at);
    engine::Application::runFrames(1);
}

inline void pressBack() {
    engine::Input::keyDown(engine::KeyCode::Escape);
    engine::Application::runFrames(1);
    engine::Input::keyUp(engine::KeyCode::Escape);
}

// Opens the home screen, plays its intro, runs `beforeTap` and taps the named button; true once
// the scene it leads to is open.
template <class F> bool openFromHome(const std::string& buttonName, const std::string& scene, F&& beforeTap) {
    engine::SceneManager::loadScene(AppModel::HomeScene());
    if (!waitForScene(AppModel::HomeScene()))
        return false;
    engine::Application::runFrames(120);
    beforeTap();
    engine::GameObject* button = engine::GameObject::find(buttonName);
    if (!button)
        return false;
    tap(button);
    if (!waitForScene(scene))
        return false;
    engine::Application::runFrames(30);
    return true;
}

} // namespace screentaps
