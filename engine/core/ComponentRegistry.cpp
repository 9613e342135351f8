/*
 * Holds one table of component types for the whole program, reached by document name or by C++
 * type. The map by name owns each entry and the map by type only points into it, so an entry must
 * go into both.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<ComponentType>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
// Built on the first call, so registrations running during static initialisation find it ready in
// whatever order source files start.
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

void ComponentRegistry::add(ComponentType type) {
    auto& r = registry();
    if (r.byName.count(type.name)) {
        Log::error("component type registered twice: " + type.name);
        return;
    }
    auto owned = std::make_unique<ComponentType>(std::move(type));
    // The pointer stays good after the move below, since only the unique_ptr moves and not the
    // ComponentType it holds.
    r.byType[owned->type] = owned.get();
    std::string name = owned->name;
    r.byName.emplace(name, std::move(owned));
}

const ComponentType* ComponentRegistry::find(const std::string& name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(std::type_index type) {
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

} // namespace engine
