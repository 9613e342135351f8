// Level files: any text loads as entries or is refused with a log line. What loads writes back to the
// same entries (customParams keys in camel case), and builds its items from a small catalogue of the game's
// obstacles the way a level does (looked up by name, instantiated, the entry applied), then runs a few
// frames.
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "fuzz/FuzzTarget.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ObstacleCatalog.h"

namespace {

// Enough items to reach every kind of entry; a longer file only repeats the work.
constexpr size_t kMaxPlaced = 32;

const char* const kCatalog = R"({
  "name": "fuzz-catalog",
  "components": [{
    "type": "ObstacleCatalog",
    "gaps": [{"name": "gap", "prefab": {"template": "obstacles/square"}}],
    "obstacles": [
      {"name": "ring", "prefab": {"template": "obstacles/ring-4"}},
      {"name": "bar", "prefab": {"template": "obstacles/color-bar"}},
      {"name": "cross", "prefab": {"template": "obstacles/cross"}},
      {"name": "bars", "prefab": {"template": "obstacles/horizontal-bars"}},
      {"name": "starburst", "prefab": {"template": "obstacles/starburst"}},
      {"name": "empty"}
    ]
  }]
})";

std::vector<LevelLayoutLoader::CustomObstacleEntry>
mirror(const std::vector<LevelLayoutLoader::ObstacleEntry>& entries) {
    std::vector<LevelLayoutLoader::CustomObstacleEntry> out;
    out.reserve(entries.size());
    for (const auto& e : entries)
        out.push_back(LevelLayoutLoader::CustomObstacleEntry::fromEntry(e));
    return out;
}

void place(const std::vector<LevelLayoutLoader::ObstacleEntry>& entries) {
    engine::GameObject* root = engine::Templates::fromJson(
        engine::parseDocument(kCatalog, "fuzz-catalog.json"), "templates/fuzz-catalog.json");
    FUZZ_CHECK(root);
    engine::GameObject* catalogObject = engine::instantiate(root);
    const std::vector<engine::Ref<ObstacleCatalog>> catalogs{catalogObject->getComponent<ObstacleCatalog>()};
    FUZZ_CHECK(catalogs.front());
    for (size_t i = 0; i < entries.size() && i < kMaxPlaced; ++i) {
        engine::GameObject* prefab =
            ObstacleCatalog::findEntryPrefab(catalogs, entries[i], static_cast<int>(i), "levels/fuzz.json");
        if (!prefab)
            continue;
        if (auto* item = engine::instantiate(prefab)->getComponentInChildren<LevelItem>())
            item->updateFromEntry(&entries[i]);
    }
    engine::Application::runFrames(3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setEcho(false);
    const std::string text(fuzz::text(data, size));
    const auto entries = LevelLayoutLoader::Instance().loadObstacles(&text, "levels/fuzz.json");
    if (!entries)
        return 0;
    // Writing puts the keys of customParams in lower camel case, so a file read back equals what was
    // read but for those keys, and writing it again changes nothing.
    const std::string written = LevelLayoutLoader::writeObstacles(mirror(*entries));
    auto again = LevelLayoutLoader::Instance().loadObstacles(&written, "levels/fuzz-again.json");
    FUZZ_CHECK(again && again->size() == entries->size());
    FUZZ_CHECK(LevelLayoutLoader::writeObstacles(mirror(*again)) == written);
    for (size_t i = 0; i < entries->size(); ++i) {
        LevelLayoutLoader::ObstacleEntry read = (*entries)[i];
        FUZZ_CHECK(read.customParams.has_value() == (*again)[i].customParams.has_value());
        read.customParams = (*again)[i].customParams;
        FUZZ_CHECK(read == (*again)[i]);
    }
    engine::Application::init({});
    place(*entries);
    engine::Application::shutdown();
    return 0;
}
