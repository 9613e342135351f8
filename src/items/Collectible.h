#pragma once
#include <cstdint>
#include <vector>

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

    // While set, objects activated in place of a collectible do not register themselves.
    static inline bool isOverriding = false;

    Type type = Type::Prismhop;
    int collectCount = 1;
    // The level's progress bit set when collected; 0 = none.
    int32_t levelFlag = 0;
    std::vector<ColorModel::Preset> colorTypes;
    bool consumed = false;
    // The effect shown when the item is taken; the effects' standard star burst when none.
    engine::Ref<engine::GameObject> collectFx;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("type", &Collectible::type);
        f("collectCount", &Collectible::collectCount);
        f("levelFlag", &Collectible::levelFlag);
        f("colorTypes", &Collectible::colorTypes);
        f("collectFx", &Collectible::collectFx);
    }

    void awake() override;
    void onDestroy() override;
    // Every collectible of the level shows again, without animation.
    static void respawnAll();

    // The override object's count when one is shown, else the item's own.
    int getCollectCount() const;
    engine::Vec3 getCollectPosition() const { return transform()->position(); }
    // The override object's collect effect when it is a collectible, else the item's own; may be none.
    engine::GameObject* getCollectFx() const;
    // Marks the item consumed and hides it.
    virtual void consumeItem();
    // Shows newItem in place of the item; with an override already shown and not forced, hides newItem
    // and answers false.
    bool setOverrideItem(engine::GameObject* newItem, bool forced, float overrideItemAlpha);

    engine::Ref<engine::GameObject> overrideItem;

private:
    // The collectibles of the level, shown or consumed; objects shown in a collectible's place stay out.
    static inline std::vector<engine::Ref<Collectible>> sActive;
};
