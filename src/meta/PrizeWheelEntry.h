#pragma once
#include <cstdint>
#include <string>

// The kinds of prize-wheel slot. The two star kinds alternate around the wheel and differ only in colour.
enum class PrizeSlotType : int32_t {
    StarOdd = 0,
    StarEven = 1,
    RandomItem = 2,
    ExclusiveItem = 3,
    Merchandise = 4
};

// One slot of the prize wheel.
class PrizeWheelEntry {
public:
    PrizeWheelEntry() = default;
    PrizeWheelEntry(PrizeSlotType entryType, int32_t entryCount, std::string entryId, float entryWeight)
        : slotType(entryType), starCount(entryCount), itemId(std::move(entryId)), weight(entryWeight) {}

    PrizeSlotType slotType = PrizeSlotType::StarOdd;
    // The stars of a star slot, 0 otherwise.
    int32_t starCount = 0;
    // "ball" for the prize-ball slot, empty for star slots.
    std::string itemId;
    // Relative chance of the slot.
    float weight = 0.0f;

    bool isBall() const { return slotType == PrizeSlotType::RandomItem && itemId == "ball"; }

    template <class F> static void fields(F& f) {
        f("slotType", &PrizeWheelEntry::slotType);
        f("starCount", &PrizeWheelEntry::starCount);
        f("itemId", &PrizeWheelEntry::itemId);
        f("weight", &PrizeWheelEntry::weight);
    }
};
