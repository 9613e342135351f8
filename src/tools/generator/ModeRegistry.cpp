/*
 * Keeps the modes' records by name and stores new feature weights both in memory and in the scene
 * file. Lookups and weight changes go through a map that awake fills from the Modes list, so they
 * find no mode from that list until it has run. A weight change updates memory first, then parses
 * the scene's JSON, edits one field of the mode's record and writes the whole document back. If
 * the file part fails, the change in memory stays.
 */
#include "tools/generator/ModeRegistry.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace ProceduralGeneration::Registries {

ENGINE_REGISTER_COMPONENT(ModeRegistry);

void ModeRegistry::awake() {
    // emplace leaves an existing key alone and says so in second, which is how a repeated mode is
    // noticed.
    for (const auto& mode : Modes)
        if (!Registry.emplace(mode.modeName, mode).second)
            engine::Log::warning(std::string("Generator: the mode ") + modeNameText(mode.modeName) +
                                 " is listed twice; its first record stands");
}

std::optional<Data::Mode> ModeRegistry::getMode(ModeName name) const {
    auto it = Registry.find(name);
    if (it == Registry.end())
        return std::nullopt;
    // The caller gets a copy, so editing it does not change the registry.
    return it->second;
}

namespace {

// A weight as its shortest float text reads, so that 0.05 is written back as 0.05.
double asWritten(float weight) {
    // Widening 0.05f directly would give about 0.0500000007 as a double. The shortest text that
    // reads back as the same float is 0.05, and parsing that gives the double nearest to 0.05. The
    // buffer has room for any float in this form.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, weight).ptr;
    double value = 0.0;
    std::from_chars(text, end, value);
    return value;
}

} // namespace

bool ModeRegistry::keepFeatureWeights(ModeName name, const std::vector<float>& weights) {
    auto it = Registry.find(name);
    // An unknown mode and unchanged weights both count as success and leave the file alone.
    if (it == Registry.end() || it->second.obstacleDifficultyConfig.featureWeights == weights)
        return true;
    it->second.obstacleDifficultyConfig.featureWeights = weights;
    // The list is kept in step with the map built from it; repeated records of the mode get the
    // weights too.
    for (auto& mode : Modes)
        if (mode.modeName == name)
            mode.obstacleDifficultyConfig.featureWeights = weights;
    if (sceneFile.empty())
        return true;
    const std::filesystem::path path = std::filesystem::path(sceneFile).is_absolute()
                                           ? std::filesystem::path(sceneFile)
                                           : std::filesystem::path(engine::Assets::fullPath(sceneFile));
    const std::string mode = modeNameText(name);
    auto fail = [&](const std::string& why) {
        engine::Log::error("Generator: the weights of " + mode + " stay in this run only: " + why);
        return false;
    };
    if (path.empty())
        return fail("the scene file " + sceneFile + " lies outside the assets");
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    // The ordered type keeps the keys in the order of the file, so rewriting does not shuffle
    // them. The false argument turns a parse error into a discarded value, tested below, instead
    // of an exception.
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (!in || scene.is_discarded() || !scene.is_object())
        return fail("the scene file " + path.string() + " does not read as a scene");
    // The mode's record in the file's registry; nothing else of the file changes.
    auto listOf = [](nlohmann::ordered_json& object, const char* key) -> nlohmann::ordered_json* {
        // Null stands for a non-object, a missing key and a value that is no array alike, so the
        // nested search below simply passes over parts of another shape.
        auto it = object.is_object() ? object.find(key) : object.end();
        return it != object.end() && it->is_array() ? &*it : nullptr;
    };
    // Points into scene, so an edit through it changes the document that is dumped at the end.
    nlohmann::ordered_json* record = nullptr;
    if (auto* objects = listOf(scene, "objects"))
        for (auto& object : *objects)
            if (auto* components = listOf(object, "components"))
                for (auto& component : *components)
                    if (component.is_object() &&
                        component.value("type", nlohmann::ordered_json()) == "ModeRegistry")
                        if (auto* modes = listOf(component, "Modes"))
                            for (auto& entry : *modes)
                                if (entry.is_object() && entry.value("modeName", nlohmann::ordered_json()) ==
                                                             static_cast<int>(name))
                                    record = &entry;
    if (!record)
        return fail("the scene file " + path.string() + " lists no such mode");
    nlohmann::ordered_json written = nlohmann::ordered_json::array();
    for (float w : weights)
        written.push_back(asWritten(w));
    // Indexing adds a missing key as null, which is not an object either, so a record without a
    // config gets a fresh one; an existing config keeps its other fields.
    auto& config = (*record)["obstacleDifficultyConfig"];
    if (!config.is_object())
        config = nlohmann::ordered_json::object();
    config["featureWeights"] = std::move(written);
    if (!engine::AtomicFile::writeText(path, scene.dump(2) + "\n"))
        return fail("the scene file " + path.string() + " could not be written");
    engine::Log::info("Generator: the weights of " + mode + " were written to " + path.string());
    return true;
}

} // namespace ProceduralGeneration::Registries
