#pragma once
#include <vector>

#include "meta/PrizeWheelEntry.h"

// One wheel built from a prize table: its slots in wheel order, the slot the mercy rule forces and
// the largest star prize (drawn with the big star).
class PrizeWheelSetup {
public:
    PrizeWheelSetup() = default;
    explicit PrizeWheelSetup(std::vector<PrizeWheelEntry> slots) : entries(std::move(slots)) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const PrizeWheelEntry& entry = entries[i];
            if (entry.isBall())
                mercyBall = static_cast<int>(i);
            if ((entry.slotType == PrizeSlotType::StarOdd || entry.slotType == PrizeSlotType::StarEven) &&
                entry.starCount > highValue)
                highValue = entry.starCount;
        }
    }

    std::vector<PrizeWheelEntry> entries;
    // The last ball slot; -1 without one.
    int mercyBall = -1;
    // -1 without a star slot.
    int highValue = -1;
};
