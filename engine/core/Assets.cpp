/*
 * Maps asset paths to files under one root folder and to cached, typed objects. loadAny looks in
 * the cache first and otherwise runs the loader registered for the type; the text loader reads
 * through readText, which takes its file name from fullPath. Root, loaders and cache share one
 * state without a lock, so calls from several threads need outside ordering.
 */
#include "engine/core/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
struct AssetState {
    std::string root;
    std::unordered_map<std::type_index, Assets::Loader> loaders;
    // The type is part of the key, so one path can be held as two kinds of asset. A null value
    // records a failed load.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
    std::set<std::string> reportedMissing;
};

// Built on first use, because loaders are registered while static variables are still being
// initialised.
AssetState& state() {
    static AssetState s;
    return s;
}

// An empty environment variable counts as unset. With the program in "/opt/game/bin", the second
// candidate "/opt/game/bin/../assets" is returned as "/opt/game/assets". The last fallback is
// returned without checking that it exists.
std::string findRoot() {
    if (const char* env = std::getenv("PRISMHOP_ASSETS"); env && *env)
        return env;
    std::string exe = Application::executableDir();
    for (const std::string& candidate : {exe + "/assets", exe + "/../assets"}) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) {
            const fs::path canonical = fs::weakly_canonical(candidate, ec);
            return ec ? candidate : canonical.string();
        }
    }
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
    // Empty means not looked up yet, so setRoot with an empty string brings back the search.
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
    // Joining an absolute path to the root would replace the root altogether.
    if (p.is_absolute())
        return {};
    for (auto& part : p)
        if (part == "..")
            return {};
    return (fs::path(root()) / p).string();
}

// Names come from documents and the command line: a name too long for the file system, or one
// that cannot be looked at, is simply not an asset.
bool Assets::exists(const std::string& path) {
    std::string full = fullPath(path);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

std::optional<std::string> Assets::readText(const std::string& path) {
    std::string full = fullPath(path);
    if (full.empty())
        return std::nullopt;
    // Without O_NONBLOCK opening a FIFO waits for a writer, for ever.
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // Asks the open descriptor, not the path, so the check holds for the very file that is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    auto tooLarge = [&] {
        ::close(fd);
        Log::error("asset " + path + " is larger than " + std::to_string(kMaxBytes >> 20) +
                   " MB; it is not read");
        return std::nullopt;
    };
    // Tested before reserve, so a huge file costs no memory. A file of exactly kMaxBytes is still
    // accepted.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxBytes)
        return tooLarge();
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may grow while it is read; the cap holds for what is read.
        if (text.size() + static_cast<std::size_t>(n) > kMaxBytes)
            return tooLarge();
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::vector<std::string> Assets::list(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    std::string full = fullPath(folder);
    std::error_code ec;
    if (full.empty() || !fs::is_directory(full, ec))
        return out;
    // An error while stepping ends the loop, and the names found so far are returned.
    for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& e = *it;
        // Has its own error code, so an entry that cannot be examined is skipped without ending
        // the loop.
        std::error_code kind;
        if (!e.is_regular_file(kind))
            continue;
        std::string name = e.path().filename().string();
        // The extension includes its dot: ".json" matches "a.json", "json" matches nothing.
        if (!extension.empty() && e.path().extension() != extension)
            continue;
        out.push_back(folder.empty() ? name : folder + "/" + name);
    }
    // Directory order is unspecified; sorting gives every run the same list.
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
        // insert reports true only the first time, so a path that fails for two types gets this
        // line once.
        if (!asset && s.reportedMissing.insert(path).second)
            Log::error("asset missing or unreadable: " + path);
    }
    if (asset)
        asset->setPath(path);
    // Failures are cached too, so a broken asset is reported once.
    s.cache[key] = asset;
    return asset;
}

// Assets already handed out live on with their holders. Paths that still fail are reported again.
void Assets::clearCache() {
    state().cache.clear();
    state().reportedMissing.clear();
}

// Accepts "a.png" and {"asset": "a.png"} alike. On null or an error, path keeps its old value, so
// callers must look at the result and none before using it.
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
