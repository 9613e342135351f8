#include "engine/core/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
struct AssetState {
    std::string root;
    std::unordered_map<std::type_index, Assets::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
    std::set<std::string> reportedMissing;
};

AssetState& state() {
    static AssetState s;
    return s;
}

std::string findRoot() {
    if (const char* env = std::getenv("PRISMHOP_ASSETS"); env && *env)
        return env;
    std::string exe = Application::executableDir();
    for (const std::string& candidate : {exe + "/assets", exe + "/../assets"})
        if (fs::is_directory(candidate))
            return fs::weakly_canonical(candidate).string();
#ifdef PRISMHOP_SOURCE_ASSETS
    return PRISMHOP_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

const bool textLoaderRegistered = [] {
    Assets::registerLoader(typeid(TextAsset), [](const std::string& path) -> std::shared_ptr<Asset> {
        auto text = Assets::readText(path);
        if (!text)
            return nullptr;
        return std::make_shared<TextAsset>(std::move(*text));
    });
    return true;
}();
} // namespace

const std::string& Assets::root() {
    auto& s = state();
    if (s.root.empty())
        s.root = findRoot();
    return s.root;
}

void Assets::setRoot(std::string root) {
    state().root = std::move(root);
    clearCache();
}

std::string Assets::fullPath(const std::string& path) {
    // Asset paths come from documents: never let one reach outside the asset folder.
    fs::path p(path);
    if (p.is_absolute())
        return {};
    for (auto& part : p)
        if (part == "..")
            return {};
    return (fs::path(root()) / p).string();
}

bool Assets::exists(const std::string& path) {
    std::string full = fullPath(path);
    return !full.empty() && fs::is_regular_file(full);
}

std::optional<std::string> Assets::readText(const std::string& path) {
    std::string full = fullPath(path);
    if (full.empty())
        return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Assets::list(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    std::string full = fullPath(folder);
    std::error_code ec;
    if (full.empty() || !fs::is_directory(full, ec))
        return out;
    for (auto& e : fs::directory_iterator(full, ec)) {
        if (!e.is_regular_file())
            continue;
        std::string name = e.path().filename().string();
        if (!extension.empty() && e.path().extension() != extension)
            continue;
        out.push_back(folder.empty() ? name : folder + "/" + name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Assets::registerLoader(std::type_index type, Loader loader) {
    state().loaders[type] = std::move(loader);
}

std::shared_ptr<Asset> Assets::loadAny(std::type_index type, const std::string& path) {
    auto& s = state();
    auto key = std::make_pair(type, path);
    if (auto it = s.cache.find(key); it != s.cache.end())
        return it->second;
    auto loader = s.loaders.find(type);
    std::shared_ptr<Asset> asset;
    if (loader == s.loaders.end()) {
        Log::error(std::string("no loader for assets of type ") + type.name() + ": " + path);
    } else {
        try {
            asset = loader->second(path);
        } catch (const std::exception& e) {
            Log::error("asset " + path + ": " + e.what());
        }
        if (!asset && s.reportedMissing.insert(path).second)
            Log::error("asset missing or unreadable: " + path);
    }
    if (asset)
        asset->setPath(path);
    // Failures are cached too, so a broken asset is reported once.
    s.cache[key] = asset;
    return asset;
}

void Assets::clearCache() {
    state().cache.clear();
    state().reportedMissing.clear();
}

bool readAssetField(const Json& j, std::string& path, bool& none, ReadContext& ctx) {
    none = j.is_null();
    if (none)
        return true;
    if (j.is_string())
        path = j.get<std::string>();
    else if (j.is_object() && j.contains("asset") && j["asset"].is_string())
        path = j["asset"].get<std::string>();
    else {
        ctx.error("expects {\"asset\": \"path\"}");
        return false;
    }
    return true;
}

} // namespace engine
