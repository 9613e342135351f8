#pragma once
#include <cstdint>
#include <vector>

#include "levels/LevelItemStart.h"

// An obstacle of the clockwork climb: its animations stand still until taps grant it physics steps,
// and each step it holds lets them run for exactly one step of the level's time.
class LevelItemControl : public LevelItemBottomPivot {
public:
    // The enabled control items, in order of enabling; a tap grants steps to all of them.
    static inline std::vector<LevelItemControl*> ActiveControlItems;

    // Physics steps of animation still granted.
    int32_t updateTicks = 0;
    // Animation offset in 60ths of a second, applied at every reset.
    int32_t startFrame = 0;
    bool paused = false;

    template <class F> static void fields(F& f) {
        LevelItemBottomPivot::fields(f);
        f("startFrame", &LevelItemControl::startFrame);
    }

    // Adds the steps to every enabled control item.
    static void setUpdateTicks(int32_t ticks);
    static void respawnAll();

    void ManagedFixedUpdate() override;
    void enableInstance() override;
    void disableInstance() override;
    void startInstance() override;
    void hideSwitcher() override;
    void reset() override;
    void resetFromContinue() override { reset(); }
    // A paused item keeps its steps and spends them once unpaused.
    void pauseItem() override { paused = true; }
    void unpauseItem() override { paused = false; }
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};
