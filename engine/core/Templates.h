#pragma once
#include <string>

#include "engine/core/Fields.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

// Object templates: documents assets/templates/<name>.json of one object tree, loaded once and kept
// inactive outside every scene; instantiate copies them. Documents name components by their
// registered type; fields may be {"ref": "id"}, {"template": "name", "overrides": {...}} or
// {"asset": "path"}. Errors are logged with the document and object path, and loading goes on.
class Templates {
public:
    // The cached template root, or null (logged) when the document is missing or unreadable.
    static GameObject* get(const std::string& name);
    static bool exists(const std::string& name);
    // Whether the template is built and cached, so that get() costs a look-up.
    static bool isBuilt(const std::string& name);
    // The template's document, parsed but not built; a discarded value when it is missing or
    // unreadable (not logged: get() reports it when the template is asked for).
    static Json readDocument(const std::string& name);
    static GameObject* instantiate(const std::string& name, Transform* parent = nullptr);
    // Builds an object tree from a JSON document held in memory (tests, tools). The result is inactive
    // in the template store; instantiate it to use it.
    static GameObject* fromJson(const Json& document, const std::string& documentName);
    // Builds the root objects of a scene document into the scene.
    static void buildScene(const Json& document, const std::string& documentName, Scene& scene);
    static void clearCache();
};

} // namespace engine
