#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Facts about the device the game runs on.
class DeviceInfo {
public:
    // How the device is held, as phones report it.
    enum class Orientation : int32_t {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6,
    };
    // The desktop has no motion sensor: a window taller than wide is held upright, a wider one on its
    // side, unless a test says otherwise.
    static Orientation orientation();
    static void setOrientation(std::optional<Orientation> held);

    // A random identifier made on the first run and kept in the data folder ("device-id"), so it
    // stays the same across runs of the game on this device.
    static const std::string& uniqueIdentifier();
    // Replaces the identifier for this process (tests of picks seeded by it); none reads the file
    // again at the next call.
    static void setUniqueIdentifier(std::optional<std::string> id);
};
