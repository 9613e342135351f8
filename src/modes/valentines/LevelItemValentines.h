#pragma once
#include "levels/LevelItem.h"

// A moving item of the shooting mode. While the mode holds the field still (the ball waiting after a
// continue) it stands at speed 0; it then moves on at the speed it had when it came into play.
class LevelItemValentines : public LevelItem {
public:
    float baseSpeed = 1.0f;

    template <class F> static void fields(F& f) { LevelItem::fields(f); }

    void enableInstance() override;
    void pauseItem() override;
    void unpauseItem() override;
};
