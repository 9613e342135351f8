#pragma once
#include <cstdint>

namespace engine {

enum class HapticImpact : int32_t { Light = 0, Medium = 1, Heavy = 2 };

// Device vibration. The desktop has none: each request is written to the log, so a run shows when the
// phone would have buzzed.
class Haptics {
public:
    static void impact(HapticImpact strength);
    // The plain vibration (a completed level).
    static void vibrate();
};

} // namespace engine
