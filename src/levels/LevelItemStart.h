#pragma once
#include "engine/math/Vec3.h"
#include "levels/LevelItem.h"

// The first item of a level: where the ball starts, where the level title stands and how many obstacle
// colour channels the level has.
class LevelItemStart : public LevelItem {
public:
    engine::Ref<engine::GameObject> titleParent;
    // In the item's local frame.
    engine::Vec3 titleOffset;
    engine::Vec3 ballOffset{0.0f, 0.25f, 0.0f};
    int levelChannels = 2;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("titleParent", &LevelItemStart::titleParent);
        f("titleOffset", &LevelItemStart::titleOffset);
        f("ballOffset", &LevelItemStart::ballOffset);
        f("levelChannels", &LevelItemStart::levelChannels);
    }

    void hideTitle() {
        if (titleParent)
            titleParent->setActive(false);
    }
    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }
};

// The last item of a level.
class LevelItemEnd : public LevelItem {
public:
    engine::Vec3 titleOffset;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("titleOffset", &LevelItemEnd::titleOffset);
    }

    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }
};
