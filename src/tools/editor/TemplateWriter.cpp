/*
 * Turns an object tree into JSON and writes it to a file. The work takes two passes: the first
 * walks the tree, describes each object and notes which object every transform belongs to, and the
 * second redirects references using that table. The table lives only for one conversion.
 */
#include "tools/editor/TemplateWriter.h"

#include <fstream>
#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using engine::Json;

namespace {

// Declared ahead because toJson, defined between the two unnamed namespace blocks, calls it.
Json objectJson(const engine::GameObject* go, std::map<std::string, std::string>& transformIds);

// A transform has no id of its own in a document; a reference to it names its object instead.
void retarget(Json& j, const std::map<std::string, std::string>& transformIds) {
    if (j.is_object()) {
        // An object whose sole key is a string "ref" is taken as a reference. An id missing from
        // the table, such as that of a component, is left as it stands.
        if (j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
            if (auto it = transformIds.find(j["ref"].get<std::string>()); it != transformIds.end())
                j["ref"] = it->second;
            return;
        }
        for (auto& [key, value] : j.items())
            retarget(value, transformIds);
    } else if (j.is_array()) {
        for (auto& value : j)
            retarget(value, transformIds);
    }
}

} // namespace

Json TemplateWriter::toJson(const engine::GameObject* root) {
    std::map<std::string, std::string> transformIds;
    Json j = objectJson(root, transformIds);
    // Must wait for the whole tree: a reference may point to a transform further down, whose id is
    // not in the table until the walk has passed it.
    retarget(j, transformIds);
    return j;
}

namespace {

Json objectJson(const engine::GameObject* go, std::map<std::string, std::string>& transformIds) {
    Json j = Json::object();
    j["name"] = go->name();
    j["id"] = std::to_string(go->instanceId());
    transformIds[std::to_string(go->transform()->instanceId())] = j["id"];
    // Active state, tag and layer are written only when they differ from the defaults, so a
    // missing key means active, untagged or layer 0.
    if (!go->activeSelf())
        j["active"] = false;
    if (!go->tag().empty())
        j["tag"] = go->tag();
    if (go->layer() != 0)
        j["layer"] = go->layer();
    if (const engine::ComponentType* t = engine::ComponentRegistry::of(*go->transform())) {
        if (t->name != "Transform")
            j["transformType"] = t->name;
        j["transform"] = engine::writeFieldsObject(go->transform(), t->fields);
    }
    Json components = Json::array();
    for (const auto& c : go->components()) {
        // The transform already has its own key above and would appear twice.
        if (c.get() == go->transform())
            continue;
        const engine::ComponentType* type = engine::ComponentRegistry::of(*c);
        // A component of an unregistered type has no field list to write and is left out without a
        // message.
        if (!type)
            continue;
        Json cj = engine::writeFieldsObject(c.get(), type->fields);
        cj["type"] = type->name;
        cj["id"] = std::to_string(c->instanceId());
        if (auto* b = dynamic_cast<const engine::Behaviour*>(c.get()); b && !b->isEnabled())
            cj["enabled"] = false;
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    Json children = Json::array();
    for (engine::Transform* child : go->transform()->children())
        children.push_back(objectJson(child->gameObject(), transformIds));
    j["children"] = std::move(children);
    return j;
}

} // namespace

bool TemplateWriter::write(const engine::GameObject* root, const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    out << toJson(root).dump(1) << "\n";
    out.close();
    // Tested after close, which flushes the buffer, so one check covers opening, writing and
    // flushing. The old content is gone by then, even on failure.
    if (!out) {
        engine::Log::error("Could not write the template " + path);
        return false;
    }
    return true;
}
