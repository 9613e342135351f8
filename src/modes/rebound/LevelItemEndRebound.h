#pragma once
#include "engine/math/Vec3.h"
#include "levels/LevelItemStart.h"

// The duel's far end: where the opponent's paddle starts and where the ball waits for its serve,
// both in the item's own frame.
class LevelItemEndRebound : public LevelItemEnd {
public:
    engine::Vec3 paddleOffset{0.0f, 8.0f, 0.0f};
    engine::Vec3 ballOffset{0.0f, 7.6f, 0.0f};

    template <class F> static void fields(F& f) {
        LevelItemEnd::fields(f);
        f("paddleOffset", &LevelItemEndRebound::paddleOffset);
        f("ballOffset", &LevelItemEndRebound::ballOffset);
    }
};
