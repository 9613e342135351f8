#pragma once
#include <string>

#include "engine/core/Fields.h"

namespace engine {

class GameObject;
class LazyTemplate;
template <> struct FieldTraits<LazyTemplate>;

// A template a field names that is built only when first asked for, so that a scene listing many
// templates (one per game mode) pays only for the one it uses. It names a template document, built
// through the template cache, or holds an object made in code. Documents write it as
// {"template": "name"}; a variant with overrides needs a document of its own.
class LazyTemplate {
public:
    LazyTemplate() = default;
    // An object made in code (tests, tools) stands in for a document.
    LazyTemplate(GameObject* object);
    static LazyTemplate named(std::string name);

    // The template document's name; empty for an object made in code.
    const std::string& name() const { return mName; }
    bool empty() const { return mName.empty() && !mObject; }
    explicit operator bool() const { return !empty(); }
    // Whether asking for the object costs nothing more: an object made in code, or a document the
    // template cache has already built.
    bool isBuilt() const;
    // The template's root, built on the first call; null (logged) when its document is missing or
    // unreadable.
    GameObject* get() const;
    // The template's document, parsed but not built, to read its data without building what it
    // holds; a discarded value for an object made in code or a missing or unreadable document.
    Json document() const;

private:
    friend struct FieldTraits<LazyTemplate>;
    std::string mName;
    Ref<GameObject> mObject;
};

template <> struct FieldTraits<LazyTemplate> {
    static bool read(const Json& j, LazyTemplate& v, ReadContext& ctx);
    static Json write(const LazyTemplate& v);
    static void remap(LazyTemplate& v, const RemapTable& t);
};

} // namespace engine
