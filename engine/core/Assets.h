#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/core/Fields.h"

namespace engine {

// Something loaded from the asset folder by path (text, sprite, clip, font, animation).
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& path() const { return mPath; }
    void setPath(std::string p) { mPath = std::move(p); }

private:
    std::string mPath;
};

// A text file from the assets, such as a level file.
class TextAsset : public Asset {
public:
    explicit TextAsset(std::string text = {}) : mText(std::move(text)) {}
    const std::string& text() const { return mText; }

private:
    std::string mText;
};

// The designer data folder and typed, cached loading from it. Modules register a loader per asset type
// (the render module for sprites, audio for clips); a missing or broken asset is logged once and
// answered with null.
class Assets {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& path)>;

    // $PRISMHOP_ASSETS, else assets/ beside the executable (or one level up), else the source tree's.
    static const std::string& root();
    static void setRoot(std::string root);
    // Full file path of an asset path; empty if the path would leave the asset folder.
    static std::string fullPath(const std::string& path);
    static bool exists(const std::string& path);
    // Far above any asset the game has (the largest scene is a few hundred kilobytes): a larger
    // file is refused with an error instead of being held whole in memory.
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
    // None for a missing, unreadable or oversized file, or one that is not a regular file.
    static std::optional<std::string> readText(const std::string& path);
    // Paths of the files in an asset folder (non-recursive), sorted, relative to the root.
    static std::vector<std::string> list(const std::string& folder, const std::string& extension = "");

    static void registerLoader(std::type_index type, Loader loader);
    template <class T> static std::shared_ptr<T> load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(loadAny(typeid(T), path));
    }
    static std::shared_ptr<Asset> loadAny(std::type_index type, const std::string& path);
    // Drops cached assets (tests that rewrite files).
    static void clearCache();
};

// The path an asset field names ({"asset": "sprites/ball.png"} or the plain path) into `path`; false
// (reported) for anything else. A null value names no asset: true with `none` set.
bool readAssetField(const Json& j, std::string& path, bool& none, ReadContext& ctx);

// Assets as fields.
template <class T> struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
        std::string path;
        bool none = false;
        if (!readAssetField(j, path, none, ctx))
            return false;
        if (none) {
            v.reset();
            return true;
        }
        v = Assets::load<T>(path);
        if (!v)
            ctx.error("asset \"" + path + "\" could not be loaded");
        return static_cast<bool>(v);
    }
    static Json write(const std::shared_ptr<T>& v); // in FieldTraits.h
    static void remap(std::shared_ptr<T>&, const RemapTable&) {}
};

} // namespace engine
