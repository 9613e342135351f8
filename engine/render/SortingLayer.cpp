/*
 * Keeps the ordered list of layer names in one shared state, where a name's index is its draw
 * rank. Reading, replacing or searching the list loads it first, while asking for the version only
 * reads a counter.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct LayerState {
    bool loaded = false;
    std::vector<std::string> names;
    std::set<std::string> reported;
    int version = 1;
};

LayerState& ls() {
    static LayerState s;
    return s;
}

void withDefault(std::vector<std::string>& names) {
    // A missing "Default" goes to the front, taking rank 0 and moving the others up by one.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
}

void load() {
    auto& s = ls();
    if (s.loaded)
        return;
    // Set before the file is read, so a missing or bad file is not tried again and the built-in
    // list stays.
    s.loaded = true;
    s.names = {"Background", "Default", "Foreground", "fx", "fx_over", "UI"};
    const std::string path = "data/sorting-layers.json";
    if (!Assets::exists(path))
        return;
    Json doc = parseDocument(Assets::readText(path).value_or(""), path);
    std::vector<std::string> names;
    bool ok = doc.is_array();
    if (ok)
        for (const Json& n : doc) {
            // One bad entry keeps ok false, so the whole file is rejected rather than partly used.
            ok = ok && n.is_string() && !n.get<std::string>().empty();
            if (ok)
                names.push_back(n.get<std::string>());
        }
    if (!ok) {
        Log::error(path + ": must be a list of layer names; using the built-in layers");
        return;
    }
    withDefault(names);
    s.names = std::move(names);
}

} // namespace

const std::vector<std::string>& SortingLayer::layers() {
    load();
    return ls().names;
}

void SortingLayer::setLayers(std::vector<std::string> names) {
    // Loading first keeps a later lazy load from overwriting the names set here.
    load();
    withDefault(names);
    auto& s = ls();
    s.names = std::move(names);
    s.reported.clear();
    ++s.version;
}

int SortingLayer::value(const std::string& name) {
    const auto& names = layers();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        return static_cast<int>(it - names.begin());
    // insert tells whether the name is new, which limits the warning to one per name until
    // setLayers clears the set.
    if (ls().reported.insert(name).second)
        Log::warning("unknown sorting layer \"" + name + "\"; drawing on \"Default\"");
    return static_cast<int>(std::find(names.begin(), names.end(), "Default") - names.begin());
}

bool SortingLayer::exists(const std::string& name) {
    const auto& names = layers();
    return std::find(names.begin(), names.end(), name) != names.end();
}

int SortingLayer::version() {
    return ls().version;
}

} // namespace engine
