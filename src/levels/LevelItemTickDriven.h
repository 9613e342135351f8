#pragma once
#include <cstdint>

#include "levels/LevelItemStart.h"

// An obstacle whose animations stand still until the player grants it physics steps (the clockwork
// and the wound climbs): it holds the steps granted, starts its animations at a designed frame at
// every reset, and hides its own switcher with it.
class LevelItemTickDriven : public LevelItemBottomPivot {
public:
    // Physics steps still granted.
    int32_t updateTicks = 0;
    // Animation offset in 60ths of a second, applied at every reset.
    int32_t startFrame = 0;
    bool paused = false;

    template <class F> static void fields(F& f) {
        LevelItemBottomPivot::fields(f);
        f("startFrame", &LevelItemTickDriven::startFrame);
    }

    void startInstance() override;
    void hideSwitcher() override;
    void reset() override;
    void resetFromContinue() override { reset(); }
    // A paused item keeps its steps and spends them once unpaused.
    void pauseItem() override { paused = true; }
    void unpauseItem() override { paused = false; }
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};
