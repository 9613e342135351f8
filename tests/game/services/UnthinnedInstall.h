#pragma once
#include <cstdint>
#include <string>

#include "framework/DeviceInfo.h"
#include "framework/StableStringHash.h"
#include "services/Cohort.h"

// Gives the device an identifier whose install the analytics thinning keeps, so that events reach
// the backend in a test.
inline void useUnthinnedInstall() {
    for (int i = 0;; ++i)
        if (!Cohort::thinnedFor(static_cast<uint32_t>(StableStringHash("Prismhopdev" + std::to_string(i))))) {
            DeviceInfo::setUniqueIdentifier("dev" + std::to_string(i));
            return;
        }
}
