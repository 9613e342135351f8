#include "framework/DeviceInfo.h"

#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"

namespace {

std::optional<std::string>& overrideId() {
    static std::optional<std::string> id;
    return id;
}

bool isIdentifier(std::string_view s) {
    if (s.size() != 32)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string makeIdentifier() {
    std::random_device rd;
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += hex[rd() & 15u];
    return id;
}

std::string loadOrCreate() {
    const auto file = engine::DataFolder::file("device-id");
    if (!file)
        return makeIdentifier();
    if (auto text = engine::AtomicFile::readText(*file, 256)) {
        const std::string_view line = std::string_view(*text).substr(0, text->find('\n'));
        if (isIdentifier(line))
            return std::string(line);
        engine::Log::warning("DeviceInfo: " + file->string() +
                             " holds no device identifier; making a new one");
        engine::AtomicFile::moveAside(*file);
    }
    std::string id = makeIdentifier();
    if (!engine::AtomicFile::writeText(*file, id + "\n"))
        engine::Log::error("DeviceInfo: the device identifier lasts this run only");
    return id;
}

} // namespace

const std::string& DeviceInfo::uniqueIdentifier() {
    auto& id = overrideId();
    if (!id)
        id = loadOrCreate();
    return *id;
}

void DeviceInfo::setUniqueIdentifier(std::string id) {
    overrideId() = std::move(id);
}
