#pragma once
#include <cstdint>
#include <vector>

#include "levels/LevelItemTickDriven.h"

class LevelItemSmoothRotation;

// An obstacle of the wound climb: its animations stand still until the player's drags grant it
// physics steps, forward or backward by the drag's direction, and its smooth-rotation parts turn with
// the drag.
class LevelItemFlux : public LevelItemTickDriven {
public:
    // The enabled flux items; a drag reaches all of them.
    static inline std::vector<LevelItemFlux*> ActiveFluxItems;

    std::vector<LevelItemSmoothRotation*> rotationItems;
    // Driven by its rotation parts alone; granted steps are ignored. Its granted steps run forward
    // when positive, backward when negative.
    bool _isRotation = false;

    template <class F> static void fields(F& f) {
        LevelItemTickDriven::fields(f);
        f("_isRotation", &LevelItemFlux::_isRotation);
    }

    static void respawnAll();

    void setUpdateTicks(int32_t ticks);
    void PerformRotation(float degrees);
    void ManagedFixedUpdate() override;
    void enableInstance() override;
    void disableInstance() override;
    void UpdateReverseSpeedValue(bool reverse);

private:
    // The direction the speed controls were last set to run, so they are told only on a change.
    int runningDirection = 0;
};
