#pragma once
#include <optional>
#include <string>

// Facts about the device the game runs on.
class DeviceInfo {
public:
    // A random identifier made on the first run and kept in the data folder ("device-id"), so it
    // stays the same across runs of the game on this device.
    static const std::string& uniqueIdentifier();
    // Replaces the identifier for this process (tests of picks seeded by it); none reads the file
    // again at the next call.
    static void setUniqueIdentifier(std::optional<std::string> id);
};
