#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"

namespace engine {
class TextAsset;
}

// Turns level files (a JSON array of entries, one per level item, in placement order) into entry
// records, and writes them back for the tools that rewrite or generate levels. The JSON rules are
// arguments of each call, so other readers of the same library keep their own.
class LevelLayoutLoader {
public:
    // One entry of a level file. An absent member leaves the item's own value.
    struct ObstacleEntry {
        std::optional<std::string> name;
        std::optional<float> speed;
        std::optional<float> size;
        std::optional<int32_t> difficulty;
        std::optional<float> customDiff;
        std::optional<engine::Vec3> pos;
        std::optional<engine::Vec3> rot;
        std::optional<engine::Vec3> scale;
        std::optional<ColorModel::Preset> forceColor;
        std::optional<int32_t> levelChannels;
        std::optional<bool> forcePowerup;
        std::optional<engine::Vec4> powerupArray;
        std::optional<std::map<std::string, std::string>> customParams;

        bool operator==(const ObstacleEntry&) const = default;
    };

    // The writable mirror records of the tools.
    struct CustomVector3 {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        bool operator==(const CustomVector3&) const = default;
    };
    struct CustomVector4 {
        float w = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
        bool operator==(const CustomVector4&) const = default;
    };
    struct CustomObstacleEntry {
        std::optional<std::string> name;
        std::optional<float> speed;
        std::optional<float> size;
        std::optional<int32_t> difficulty;
        std::optional<float> customDiff;
        std::optional<CustomVector3> pos;
        std::optional<CustomVector3> rot;
        std::optional<CustomVector3> scale;
        std::optional<int32_t> forceColor;
        std::optional<int32_t> levelChannels;
        std::optional<bool> forcePowerup;
        std::optional<CustomVector4> powerupArray;
        std::optional<std::map<std::string, std::string>> customParams;

        static CustomObstacleEntry fromEntry(const ObstacleEntry& entry);
    };

    // How level files are read: members spelled exactly, null members skipped, unknown ones ignored.
    // Numbers beyond this size (in either direction) are refused as nonsense.
    static constexpr float kMaxMagnitude = 1.0e6f;
    // What a level can use: an entry beyond these is held to them (logged with the file and entry),
    // so the renderer and the physics never get a ring a thousand screens wide. The levels themselves
    // stay within a few units and a scale of 2.
    static constexpr float kMaxPosition = 1000.0f;
    static constexpr float kMaxScale = 10.0f;
    static constexpr float kMaxSize = 100.0f;
    // The most entries a level file may hold (the longest level has a few dozen); a longer file is
    // refused with an error, as it could not be built within a frame.
    static constexpr size_t kMaxEntries = 256;
    // How a level file is written; the defaults are the level-file rules: two spaces per level, lower
    // camel case names and keys, absent members left out.
    struct WriteRules {
        // Spaces per level; negative writes one line.
        int indent = 2;
        bool camelCase = true;
        // Absent members are left out rather than written as null.
        bool skipNulls = true;
    };

    static LevelLayoutLoader& Instance();

    // The entries of a level file, or none when the file does not parse, is not a JSON array, holds no
    // entries or only skipped ones (logged with the file's name), or when there is no file (the
    // catalogue or the asset loader that gave none has said why). A malformed entry, or one without a
    // name, is logged with the file and its index and comes back empty (no name), so it places nothing
    // while the entries after it keep their indices.
    // (A template only so that this header need not include the asset header, whose JSON name clashes
    // with the JSON helpers the loader uses; callers pass an engine::TextAsset.)
    template <class TextAsset = engine::TextAsset>
    std::optional<std::vector<ObstacleEntry>> loadObstacles(const TextAsset* textAsset) const {
        if (!textAsset)
            return loadObstacles(nullptr, "(none)");
        return loadObstacles(&textAsset->text(), textAsset->path());
    }
    // What a load passed over or changed, for the tools that must not write such a level back.
    struct LoadFaults {
        // Indices of entries that came back empty, and of those held to the bounds.
        std::vector<size_t> skippedEntries;
        std::vector<size_t> heldEntries;
        bool any() const { return !skippedEntries.empty() || !heldEntries.empty(); }
    };
    // The same for a file's text (null for no file), named in log lines by fileName; faults, when
    // given, collects the entries skipped or held.
    std::optional<std::vector<ObstacleEntry>>
    loadObstacles(const std::string* text, const std::string& fileName, LoadFaults* faults = nullptr) const;

    // A level file's text: the entries as a JSON array, members in declaration order.
    static std::string writeObstacles(const std::vector<CustomObstacleEntry>& entries);
    static std::string writeObstacles(const std::vector<CustomObstacleEntry>& entries,
                                      const WriteRules& rules);
};
