#pragma once
#include <cstdint>

#include "levels/LevelItem.h"

// A collectible level item: the colour switcher, the star and the modes' pick-ups. Its kind is also
// what a ball carrying a power-up object remembers and hands back when the power-up runs out.
class Collectible : public LevelItem {
public:
    enum class Type : int32_t {
        Prismhop = 0,
        Star = 1,
        TavoraFireball = 2,
        LaunchNode = 3,
        LaunchBonusTrigger = 4,
        BrickPowerupGrow = 5,
        BrickPowerupShrink = 6,
        BrickPowerupFast = 7,
        BrickPowerupSlow = 8,
        BrickPowerupMultiball = 9,
        BrickPowerupShooter = 10,
        BrickPowerupSpike = 11,
        BrickPowerupSwitch = 12,
        BrickPowerupMagnet = 13,
        BrickPowerupRocket = 14,
        BrickPowerupReset = 15,
        ReboundTriggerEnd = 16,
        SummerSubmarine = 17,
        SummerJellyfish = 18,
        WorldCupPlayerNode = 19,
        WorldCupTargetRange = 20,
        BrickPowerupTavora = 21,
        BrickPowerupBomb = 22,
        BrickPowerupLaserVertical = 23,
        BrickPowerupLaserHorizontal = 24,
        BrickPowerupLaserCross = 25,
        KeyPiece = 26,
        Unlockable = 27,
        OneTimeCollect = 28,
        MultiRocket = 29,
    };

    Type type = Type::Prismhop;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("type", &Collectible::type);
    }
};
