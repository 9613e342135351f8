#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/core/Assets.h"
#include "engine/core/FieldTraits.h"

namespace engine {

// The asset path a field value names: "path" or {"asset": "path"}; nothing for an inline value.
std::optional<std::string> assetPathOf(const Json& j);

// Parses an asset file as JSON; a missing file or a syntax error is logged with the path.
std::optional<Json> readJsonAsset(const std::string& path);

// Registers a loader for T (an Asset) that parses the file as JSON and fills a new T with `fill`;
// a failed fill gives no asset. Errors name the file.
template <class T> bool registerJsonAssetLoader(std::function<bool(const Json&, T&, ReadContext&)> fill) {
    Assets::registerLoader(typeid(T), [fill](const std::string& path) -> std::shared_ptr<Asset> {
        auto json = readJsonAsset(path);
        if (!json)
            return nullptr;
        auto asset = std::make_shared<T>();
        ReadContext ctx;
        ctx.document = path;
        if (!fill(*json, *asset, ctx))
            return nullptr;
        return asset;
    });
    return true;
}

// Field traits for a JSON asset type T that may also be written inline: "path", {"asset": "path"} or
// T's document itself. T has `static bool read(const Json&, T&, ReadContext&)` and keeps its
// document in `source`, so inline values are written back as they were read.
template <class T> struct InlineJsonAssetTraits {
    static bool read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx, const char* what) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (auto path = assetPathOf(j)) {
            auto loaded = Assets::load<T>(*path);
            if (!loaded) {
                ctx.error(std::string(what) + " \"" + *path + "\" could not be loaded");
                return false;
            }
            v = std::move(loaded);
            return true;
        }
        auto made = std::make_shared<T>();
        if (!T::read(j, *made, ctx))
            return false;
        v = std::move(made);
        return true;
    }
    static Json write(const std::shared_ptr<T>& v) {
        if (!v)
            return nullptr;
        if (!v->path().empty())
            return Json{{"asset", v->path()}};
        return v->source;
    }
    static void remap(std::shared_ptr<T>&, const RemapTable&) {}
};

} // namespace engine
