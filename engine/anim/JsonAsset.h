#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"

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

} // namespace engine
