/*
 * Queues scene loads and swaps the active scene at one fixed point in the frame. Both load calls
 * append to one queue, and processPendingLoads takes entries strictly in order, so a load that is
 * still reading or held back also holds those behind it. Activation unloads the old scene, builds
 * the new one from its document, runs the builder, then tells the listeners. The queue, builders
 * and listeners live in one function-local static.
 */
#include "engine/core/SceneManager.h"

#include <future>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    std::shared_future<std::optional<std::string>> text; // read and parsed in the background
};

struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<PendingLoad> pending;
    std::map<int, std::function<void(Scene&)>> loadedListeners;
    int nextListenerToken = 1;
};

SceneState& state() {
    static SceneState s;
    return s;
}

std::string scenePath(const std::string& name) {
    return "scenes/" + name + ".json";
}

void activate(const std::string& name, const std::optional<std::string>& text) {
    auto& s = state();
    bool hasDoc = text.has_value();
    auto builder = s.builders.find(name);
    // Returns before anything is unloaded, so a wrong name leaves the current scene running.
    if (!hasDoc && builder == s.builders.end()) {
        Log::error("scene \"" + name + "\" does not exist (no " + scenePath(name) + " and no builder)");
        return;
    }
    Json doc;
    if (hasDoc) {
        doc = parseDocument(*text, scenePath(name));
        if (doc.is_discarded() || !doc.is_object()) {
            Log::error(scenePath(name) + ": not a valid JSON object; the scene loads empty");
            // The load still goes on: the old scene is replaced and a registered builder still
            // runs.
            doc = Json::object();
        }
    }
    World& w = World::get();
    if (Scene* old = w.activeScene())
        w.unloadScene(old);
    Scene* scene = w.newActiveScene(name);
    if (hasDoc)
        Templates::buildScene(doc, scenePath(name), *scene);
    // Runs after the document's objects are in place, so a builder can find and extend them.
    if (builder != s.builders.end())
        builder->second(*scene);
    Time::markLevelLoaded();
    // A copy, so listeners may come and go while they are told.
    auto listeners = s.loadedListeners;
    for (auto& [token, listener] : listeners)
        if (s.loadedListeners.count(token)) {
            try {
                listener(*scene);
            } catch (const std::exception& e) {
                Log::exception(std::string("scene loaded listener: ") + e.what());
            }
        }
}
} // namespace

void SceneManager::registerBuilder(const std::string& name, Builder builder) {
    state().builders[name] = std::move(builder);
}

bool SceneManager::sceneExists(const std::string& name) {
    return state().builders.count(name) || Assets::exists(scenePath(name));
}

void SceneManager::loadScene(const std::string& name) {
    std::promise<std::optional<std::string>> p;
    // Reads at once and wraps the text in a ready future, so both kinds of load share one queue.
    // The switch itself still waits for processPendingLoads.
    p.set_value(Assets::readText(scenePath(name)));
    state().pending.push_back({name, std::make_shared<AsyncOperation>(), p.get_future().share()});
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    std::string path = scenePath(name);
    // Headless runs read on the main thread at the frame's end, so a run is the same every time.
    auto policy = Application::isHeadless() ? std::launch::deferred : std::launch::async;
    // The path is captured by value because the read may run after this call has returned.
    auto text = std::async(policy, [path] { return Assets::readText(path); }).share();
    state().pending.push_back({name, op, text});
    return op;
}

Scene* SceneManager::activeScene() {
    return World::get().activeScene();
}
int SceneManager::addSceneLoadedListener(std::function<void(Scene&)> listener) {
    auto& s = state();
    const int token = s.nextListenerToken++;
    s.loadedListeners[token] = std::move(listener);
    return token;
}

void SceneManager::removeSceneLoadedListener(int token) {
    state().loadedListeners.erase(token);
}

Scene* SceneManager::dontDestroyOnLoadScene() {
    return World::get().dontDestroyScene();
}

void SceneManager::processPendingLoads() {
    auto& s = state();
    while (!s.pending.empty()) {
        PendingLoad& front = s.pending.front();
        auto status = front.text.wait_for(std::chrono::seconds(0));
        // A deferred read never becomes ready by itself; wait runs it here on the calling thread.
        if (status == std::future_status::deferred)
            front.text.wait();
        else if (status != std::future_status::ready)
            return;
        // Progress stays at 0.9 while activation is held back, and reaches 1.0 once activate
        // returns.
        front.op->mProgress = 0.9f;
        if (!front.op->allowSceneActivation)
            return;
        // Taken out of the queue before activation, because a builder or listener may queue
        // another load and so move the vector's elements. Such a load is handled by this same loop
        // if it is ready.
        PendingLoad load = std::move(front);
        s.pending.erase(s.pending.begin());
        activate(load.name, load.text.get());
        load.op->mProgress = 1.0f;
        load.op->mDone = true;
        if (load.op->completed)
            load.op->completed();
    }
}

void SceneManager::reset() {
    auto& s = state();
    // Lets background reads finish before their entries are dropped. Builders stay registered, and
    // listener tokens keep counting up.
    for (auto& p : s.pending)
        p.text.wait();
    s.pending.clear();
    s.loadedListeners.clear();
}

} // namespace engine
