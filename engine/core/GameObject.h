#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A node of a scene: name, tag, layer, activation, a Transform and its components in the order added.
// Roots belong to a scene; children live and die with their parent.
class GameObject : public Object {
public:
    // Creates an active object, a root of the active scene or a child of `parent`.
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);
    // Finds an active object by name or path ("Canvas/Panel") in the loaded scenes.
    static GameObject* find(const std::string& nameOrPath);
    static GameObject* findWithTag(const std::string& tag);
    static std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag);

    ~GameObject() override;

    Transform* transform() const { return mTransform; }
    const std::string& tag() const { return mTag; }
    void setTag(std::string tag) { mTag = std::move(tag); }
    bool compareTag(const std::string& tag) const { return mTag == tag; }
    int layer() const { return mLayer; }
    void setLayer(int layer);
    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void setActive(bool active);
    Scene* scene() const;
    // Path from the root, "Root/Child/Leaf", for log lines.
    std::string path() const;

    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (the template loader, which knows types by name).
    Component* addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T> T* getComponent() const {
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->mDestroyed)
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->mDestroyed)
                out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // Searches this object first, then its parents.
    template <class T> T* getComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }
    // Changes whenever a component is added, destroyed or swapped, so callers may keep what a
    // look-up found (or that it found nothing) until then.
    uint32_t componentVersion() const { return mComponentVersion; }
    // Swaps in a specialised transform (the interface's rectangles), keeping pose and hierarchy.
    Transform* replaceTransform(std::unique_ptr<Transform> transform);
    bool isDontDestroyOnLoad() const;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject();
    Component* attach(std::unique_ptr<Component> component);

    std::vector<std::unique_ptr<Component>> mComponents;
    uint32_t mComponentVersion = 0;
    Transform* mTransform = nullptr;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    Scene* mScene = nullptr; // set on roots only
};

// Deep-copies an object tree (its components and their serialised fields), remapping references that
// point inside the copied tree. The copy is a root of the active scene or a child of `parent`.
GameObject* instantiate(const GameObject* original, Transform* parent = nullptr, bool active = true);
GameObject* instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
template <class T> T* instantiate(const T* component, Transform* parent = nullptr) {
    GameObject* go = instantiate(component->gameObject(), parent, true);
    // The copy's component at the same index as the original's.
    const auto& src = component->gameObject()->components();
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i].get() == component)
            return static_cast<T*>(go->components()[i].get());
    return nullptr;
}

// Destroys an object or component at the end of the frame (after `delay` seconds of scaled time).
void destroy(Object* object, float delay = 0.0f);
// Destroys now; for tools and tests.
void destroyImmediate(Object* object);
// Keeps a root object (and its tree) alive across scene loads.
void dontDestroyOnLoad(GameObject* object);

// Every component of type T in the loaded scenes (active objects only unless includeInactive).
template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false);
template <class T> T* findObjectOfType(bool includeInactive = false) {
    auto all = findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

// ---- template definitions ----

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy)
        return nullptr;
    if (auto* t = getComponent<T>())
        return t;
    for (Transform* child : mTransform->children())
        if (auto* t = child->gameObject()->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    // Depth first, in child order.
    auto visit = [&](auto&& self, const GameObject* go) -> void {
        if (!includeInactive && !go->mActiveInHierarchy)
            return;
        for (auto* t : go->getComponents<T>())
            out.push_back(t);
        for (Transform* child : go->mTransform->children())
            self(self, child->gameObject());
    };
    visit(visit, this);
    return out;
}

template <class T> T* GameObject::getComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go;
         go = go->mTransform->parent() ? go->mTransform->parent()->gameObject() : nullptr) {
        if (!includeInactive && !go->mActiveInHierarchy)
            continue;
        if (auto* t = go->getComponent<T>())
            return t;
    }
    return nullptr;
}

template <class T> T* Component::getComponent() const {
    return mGameObject->getComponent<T>();
}
template <class T> std::vector<T*> Component::getComponents() const {
    return mGameObject->getComponents<T>();
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return mGameObject->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent() const {
    return mGameObject->getComponentInParent<T>();
}

std::vector<GameObject*> allRootObjects();

template <class T> std::vector<T*> findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : allRootObjects())
        for (auto* t : root->getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

} // namespace engine
