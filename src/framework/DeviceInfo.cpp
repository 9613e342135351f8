#include "framework/DeviceInfo.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

std::optional<std::string>& overrideId() {
    static std::optional<std::string> id;
    return id;
}

bool isIdentifier(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string makeIdentifier() {
    std::random_device rd;
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[rd() & 15u];
    return id;
}

std::string loadOrCreate() {
    namespace fs = std::filesystem;
    const fs::path folder = engine::Application::persistentDataPath();
    const fs::path file = folder / "device-id";
    std::error_code ec;
    if (std::ifstream in(file); in) {
        std::string id;
        std::getline(in, id);
        if (isIdentifier(id)) return id;
        engine::Log::warning("DeviceInfo: " + file.string() + " holds no device identifier; making a new one");
    }
    std::string id = makeIdentifier();
    fs::create_directories(folder, ec);
    const fs::path tmp = folder / "device-id.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << id << '\n';
        out.flush();
        if (!out) {
            engine::Log::error("DeviceInfo: could not write " + tmp.string() + "; the identifier lasts this run only");
            return id;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) engine::Log::error("DeviceInfo: could not keep " + file.string() + ": " + ec.message());
    return id;
}

} // namespace

const std::string& DeviceInfo::uniqueIdentifier() {
    auto& id = overrideId();
    if (!id) id = loadOrCreate();
    return *id;
}

void DeviceInfo::setUniqueIdentifier(std::string id) { overrideId() = std::move(id); }
