#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

// Engine-internal owner of every object and scene, the live callback lists, pending starts, the
// destroy queue and the routine scheduler. Game code uses GameObject, Component and SceneManager.
class World {
public:
    static World& get();
    static void reset();

    // Objects.
    GameObject* newObject(std::string name);
    // Puts a detached tree into place (under parent, or as a root of the scene) and activates it.
    void place(GameObject* root, Transform* parent, Scene* scene);
    // Puts a detached tree into place without running activation (refreshHierarchy does that).
    void attach(GameObject* root, Transform* parent, Scene* scene);
    Transform* replaceTransform(GameObject* go, std::unique_ptr<Transform> t);
    void setRootScene(GameObject* root, Scene* scene);
    void removeRoot(GameObject* root);
    void requestDestroy(Object* object, float delay);
    void destroyNow(Object* object);
    void processDestroys();
    Scene* activeScene() { return mActiveScene; }
    Scene* templateScene() { return mTemplateScene.get(); }
    Scene* dontDestroyScene() { return mDontDestroyScene.get(); }
    Scene* newActiveScene(const std::string& name);
    void unloadScene(Scene* scene);
    std::vector<GameObject*> allRoots() const;

    // Activation.
    void refreshHierarchy(GameObject* go);
    void refreshComponent(Component* c);

    // Passes.
    enum Pass { Update = 0, FixedUpdate = 1, LateUpdate = 2 };
    void runPass(Pass pass);
    // The component does not override the pass's callback: it never joins that pass again.
    void dropCallback(Component* c, Pass pass);
    void runPendingStarts();
    void dropPendingStart(Component* c);
    void forEachLive(const std::function<void(Component*)>& fn);

    // Routines.
    RoutineHandle startRoutine(Behaviour* owner, Routine routine);
    void stopRoutine(const RoutineHandle& h);
    void stopRoutinesOf(Behaviour* owner);
    enum class RoutinePhase { Frame, FixedStep, EndOfFrame };
    void resumeRoutines(RoutinePhase phase);

    void reportException(Component* c, const char* where, const std::exception* e);

private:
    World();
    void setLive(Component* c, bool live);
    void callAwake(Component* c);
    void destroyTree(GameObject* go);
    template <Pass P> void runPassOf();
    void addToPasses(Component* c);
    void addToPass(Component* c, Pass pass);
    void removeFromPass(Component* c, Pass pass);
    bool resumeOne(const std::shared_ptr<RoutineState>& s);

    struct RoutineEntry {
        Routine root;
        std::shared_ptr<RoutineState> state;
    };

    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> mObjects;
    std::unique_ptr<Scene> mTemplateScene;
    std::unique_ptr<Scene> mDontDestroyScene;
    std::vector<std::unique_ptr<Scene>> mScenes;
    Scene* mActiveScene = nullptr;
    std::vector<Component*> mPasses[3];
    int mPassHoles[3] = {0, 0, 0};
    int mPassDepth[3] = {0, 0, 0};
    std::vector<Component*> mPendingStarts;
    struct PendingDestroy {
        std::shared_ptr<LifeToken> life;
        double at;
    };
    std::vector<PendingDestroy> mDestroyQueue;
    std::vector<RoutineEntry> mRoutines;
    int mRoutineDepth = 0;
};

} // namespace engine
