/*
 * Builds and changes game objects and searches the scene tree. Creation, activation, transform
 * swaps and destruction are passed to World, while the searches walk down from its roots through
 * the transforms. Only a root carries a scene pointer, so scene questions climb to the root first.
 */
#include "engine/core/GameObject.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject() {
    mName = "GameObject";
}

GameObject::~GameObject() {
    // Components go in reverse order, the Transform last.
    while (!mComponents.empty())
        mComponents.pop_back();
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    World& w = World::get();
    GameObject* go = w.newObject(std::move(name));
    // A parented object is given no scene of its own, since scene() reads it from the root.
    w.place(go, parent, parent ? nullptr : w.activeScene());
    return go;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->mGameObject = this;
    mComponents.push_back(std::move(component));
    // Raised even while the object is inactive, so that a kept look-up, including one that found
    // nothing, is made again.
    ++mComponentVersion;
    if (mActiveInHierarchy)
        World::get().refreshComponent(c);
    return c;
}

Transform* GameObject::replaceTransform(std::unique_ptr<Transform> transform) {
    return World::get().replaceTransform(this, std::move(transform));
}

void GameObject::setLayer(int layer) {
    // Clamped to 0..31: -3 becomes 0 and 40 becomes 31.
    mLayer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void GameObject::setActive(bool active) {
    if (mActiveSelf == active)
        return;
    mActiveSelf = active;
    World::get().refreshHierarchy(this);
}

Scene* GameObject::scene() const {
    const Transform* t = mTransform;
    while (t->parent())
        t = t->parent();
    return t->gameObject()->mScene;
}

bool GameObject::isDontDestroyOnLoad() const {
    return scene() == World::get().dontDestroyScene();
}

std::string GameObject::path() const {
    // Grows at the front while climbing: "Leaf", then "Child/Leaf", then "Root/Child/Leaf".
    std::string p = mName;
    for (Transform* t = mTransform->parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

namespace {
// Depth first, parent before children, so the first match in child order wins. An inactive object
// ends the search of its whole subtree, even if a child has the name.
GameObject* findByName(GameObject* go, const std::string& name) {
    if (!go->activeInHierarchy())
        return nullptr;
    if (go->name() == name)
        return go;
    for (Transform* c : go->transform()->children())
        if (GameObject* f = findByName(c->gameObject(), name))
            return f;
    return nullptr;
}

void collectTagged(GameObject* go, const std::string& tag, std::vector<GameObject*>& out) {
    if (!go->activeInHierarchy())
        return;
    if (go->compareTag(tag))
        out.push_back(go);
    for (Transform* c : go->transform()->children())
        collectTagged(c->gameObject(), tag, out);
}
} // namespace

// Without a slash, the name may match at any depth. "Canvas/Panel" instead needs an active root
// named "Canvas" and hands "Panel" to its transform; when that finds nothing, or something
// inactive, the search goes on with the next root.
GameObject* GameObject::find(const std::string& nameOrPath) {
    auto slash = nameOrPath.find('/');
    for (GameObject* root : allRootObjects()) {
        if (slash == std::string::npos) {
            if (GameObject* f = findByName(root, nameOrPath))
                return f;
        } else if (root->activeInHierarchy() && root->name() == nameOrPath.substr(0, slash)) {
            if (Transform* t = root->transform()->find(nameOrPath.substr(slash + 1)))
                if (t->gameObject()->activeInHierarchy())
                    return t->gameObject();
        }
    }
    return nullptr;
}

GameObject* GameObject::findWithTag(const std::string& tag) {
    auto all = findGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : allRootObjects())
        collectTagged(root, tag, out);
    return out;
}

std::vector<GameObject*> allRootObjects() {
    return World::get().allRoots();
}

void destroy(Object* object, float delay) {
    if (object)
        World::get().requestDestroy(object, delay);
}

void destroyImmediate(Object* object) {
    if (object)
        World::get().destroyNow(object);
}

void dontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    // A child takes its scene from its root, so it cannot be moved apart from its tree; the call
    // warns and changes nothing.
    if (object->transform()->parent()) {
        Log::warning("dontDestroyOnLoad only works for root objects: " + object->path());
        return;
    }
    World::get().setRootScene(object, World::get().dontDestroyScene());
}

} // namespace engine
