#pragma once
#include <cstdint>
#include <vector>

#include "levels/LevelItemTickDriven.h"

// An obstacle of the clockwork climb: its animations stand still until taps grant it physics steps,
// and each step it holds lets them run for exactly one step of the level's time.
class LevelItemControl : public LevelItemTickDriven {
public:
    // The enabled control items, in order of enabling; a tap grants steps to all of them.
    static inline std::vector<LevelItemControl*> ActiveControlItems;

    template <class F> static void fields(F& f) { LevelItemTickDriven::fields(f); }

    // Adds the steps to every enabled control item.
    static void setUpdateTicks(int32_t ticks);
    static void respawnAll();

    void ManagedFixedUpdate() override;
    void enableInstance() override;
    void disableInstance() override;
};
