#pragma once
#include "engine/math/Vec3.h"
#include "levels/LevelItem.h"

// The first item of a level: where the ball starts and how many obstacle colour channels it has.
class LevelItemStart : public LevelItem {
public:
    // In the item's local frame.
    engine::Vec3 ballOffset{0.0f, 0.25f, 0.0f};
    int levelChannels = 2;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("ballOffset", &LevelItemStart::ballOffset);
        f("levelChannels", &LevelItemStart::levelChannels);
    }
};

// The last item of a level.
class LevelItemEnd : public LevelItem {
public:
    template <class F> static void fields(F& f) { LevelItem::fields(f); }
};
