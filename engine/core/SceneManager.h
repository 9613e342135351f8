#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

// Progress of a background scene load. Activation waits while allowSceneActivation is false.
class AsyncOperation {
public:
    float progress() const { return mProgress; }
    bool isDone() const { return mDone; }
    bool allowSceneActivation = true;
    std::function<void()> completed;

private:
    friend class SceneManager;
    float mProgress = 0.0f;
    bool mDone = false;
};

// Loads scenes by name: a document assets/scenes/<name>.json, then the builder registered under the
// name, if any. Loading replaces the active scene at the end of the frame; objects kept with
// dontDestroyOnLoad survive.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static void registerBuilder(const std::string& name, Builder builder);
    static bool sceneExists(const std::string& name);

    static void loadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    static Scene* activeScene();
    // Told after a scene has been built and made active; returns a token for removeSceneLoadedListener.
    static int addSceneLoadedListener(std::function<void(Scene&)> listener);
    static void removeSceneLoadedListener(int token);
    static Scene* dontDestroyOnLoadScene();
    // Called by the player loop at its scene-activation point.
    static void processPendingLoads();
    static void reset();
};

} // namespace engine
