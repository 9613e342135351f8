#include "framework/DeviceInfo.h"

#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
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

// The identifier picks the player's cohort, experiments and mode rewards, so a new one is made only
// when the file is missing or plainly not an identifier (the old one then kept aside for a look). A
// read that failed (a permission, too many open files) leaves the file alone: this run goes on with
// an identifier of its own and the next one reads the file again.
std::string loadOrCreate() {
    const auto file = engine::DataFolder::file("device-id");
    if (!file)
        return makeIdentifier();
    using Status = engine::AtomicFile::ReadStatus;
    Status status = Status::Ok;
    const auto text = engine::AtomicFile::readText(*file, 256, &status);
    if (text) {
        const std::string_view line = std::string_view(*text).substr(0, text->find('\n'));
        if (isIdentifier(line))
            return std::string(line);
    }
    switch (status) {
    case Status::Missing:
        break;
    case Status::Failed:
        engine::Log::error("DeviceInfo: cannot read " + file->string() +
                           "; this run uses a device identifier of its own and leaves the file as it is");
        return makeIdentifier();
    case Status::Ok:
    case Status::NotAFile:
    case Status::TooLarge:
        engine::Log::warning("DeviceInfo: " + file->string() +
                             (status == Status::NotAFile ? " is not a file" : " holds no device identifier") +
                             "; keeping it aside and making a new one");
        if (!engine::AtomicFile::moveAside(*file)) {
            engine::Log::error("DeviceInfo: the device identifier lasts this run only");
            return makeIdentifier();
        }
        break;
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

void DeviceInfo::setUniqueIdentifier(std::optional<std::string> id) {
    overrideId() = std::move(id);
}

namespace {
std::optional<DeviceInfo::Orientation>& heldOverride() {
    static std::optional<DeviceInfo::Orientation> held;
    return held;
}
} // namespace

DeviceInfo::Orientation DeviceInfo::orientation() {
    if (heldOverride())
        return *heldOverride();
    return engine::Graphics::width() > engine::Graphics::height() ? Orientation::LandscapeLeft
                                                                  : Orientation::Portrait;
}

void DeviceInfo::setOrientation(std::optional<Orientation> held) {
    heldOverride() = held;
}
