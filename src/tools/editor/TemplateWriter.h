#pragma once
#include <string>

#include "engine/core/Fields.h"

namespace engine {
class GameObject;
}

// Writes an object tree as a template document that the engine reads back: every object and
// component carries its instance id as its "id", so the references inside the tree (which the
// fields write by instance id) find their targets again.
class TemplateWriter {
public:
    static engine::Json toJson(const engine::GameObject* root);
    // Replaces the file; false (logged) when it could not be written.
    static bool write(const engine::GameObject* root, const std::string& path);
};
