/*
 * Turns vibration requests into log lines, one per strength; a value outside the enumerators
 * leaves the switch and is logged as Medium.
 */
#include "engine/audio/Haptics.h"

#include "engine/core/Log.h"

namespace engine {

void Haptics::impact(HapticImpact strength) {
    switch (strength) {
    case HapticImpact::Light:
        Log::info("Haptics: Light impact");
        return;
    case HapticImpact::Medium:
        Log::info("Haptics: Medium impact");
        return;
    case HapticImpact::Heavy:
        Log::info("Haptics: Heavy impact");
        return;
    }
    Log::info("Haptics: Medium impact"); // an out-of-range strength from data
}

void Haptics::vibrate() {
    Log::info("Haptics: vibration");
}

} // namespace engine
