/*
 * Links the component names used in documents to C++ types. The macro runs registerType during
 * static initialisation, which packs the name, type, factory and field list into a ComponentType
 * and hands it to add; the find overloads and of then look it up. castReference is separate from
 * the table: it turns a resolved object into the kind of pointer a reference field wants.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"

namespace engine {

// What the engine knows of a component type: its document name, how to make one and its fields.
struct ComponentType {
    std::string name;
    // A type_index has no default constructor, so void marks an entry not yet filled in.
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
};

// Every component type that templates and scenes may name. Types register once, from their own
// source file: ENGINE_REGISTER_COMPONENT(CircleCollider2D).
class ComponentRegistry {
public:
    static void add(ComponentType type);
    static const ComponentType* find(const std::string& name);
    static const ComponentType* find(std::type_index type);
    // typeid on the reference gives the object's dynamic type, so a base reference still finds the
    // derived class's entry.
    static const ComponentType* of(const Component& component) { return find(typeid(component)); }

    template <class T> static bool registerType(const char* name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        // For an abstract type, or one without a default constructor, create stays empty and must
        // be tested before it is called.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.fields = collectFields<T>();
        add(std::move(t));
        return true;
    }
};

// The name is both turned into text and pasted into an identifier, so Type must be a plain name
// without "::".
#define ENGINE_REGISTER_COMPONENT(Type)                                                                      \
    [[maybe_unused]] static const bool engineRegistered_##Type =                                             \
        ::engine::ComponentRegistry::registerType<Type>(#Type)

template <class T> T* castReference(Object* o) {
    if (!o)
        return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* go = dynamic_cast<GameObject*>(o))
            return go;
        if (auto* c = dynamic_cast<Component*>(o))
            return c->gameObject();
        return nullptr;
    } else {
        // The object itself wins over its siblings: a reference to the second of two T components
        // yields that one, while a reference to their GameObject yields the first.
        if (auto* t = dynamic_cast<T*>(o))
            return t;
        GameObject* go = dynamic_cast<GameObject*>(o);
        if (!go)
            if (auto* c = dynamic_cast<Component*>(o))
                go = c->gameObject();
        if (!go)
            return nullptr;
        for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
}

} // namespace engine
