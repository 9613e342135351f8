#pragma once

#include "levels/IEndlessOverlapItem.h"
#include "levels/LevelItem.h"

// The container of one stretch of the shooter's enemies: the endless course lets the next item
// push down into it by up to maximumEndlessOverlap.
class LevelItemDefender : public LevelItem, public IEndlessOverlapItem {
public:
    float maximumEndlessOverlap = 7.0f;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("maximumEndlessOverlap", &LevelItemDefender::maximumEndlessOverlap);
    }

    float endlessOverlapAllowance() const override { return maximumEndlessOverlap; }
};
