/*
 * Tells asset references from inline JSON values, and turns asset files into parsed JSON for the
 * loaders.
 */
#include "engine/anim/JsonAsset.h"

#include "engine/core/Document.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<std::string> assetPathOf(const Json& j) {
    if (j.is_string())
        return j.get<std::string>();
    // The object must hold nothing else: {"asset": "a.json", "mode": "fixed"} counts as an inline
    // value.
    if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string())
        return j["asset"].get<std::string>();
    return std::nullopt;
}

std::optional<Json> readJsonAsset(const std::string& path) {
    auto text = Assets::readText(path);
    if (!text)
        return std::nullopt;
    Json j = parseDocument(*text, path);
    if (j.is_discarded()) {
        Log::error(path + ": not valid JSON");
        return std::nullopt;
    }
    return j;
}

} // namespace engine
