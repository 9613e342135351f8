#pragma once
#include <cstdint>
#include <vector>

#include "levels/LevelItemStart.h"

class LevelItemSmoothRotation;

// An obstacle of the wound climb: its animations stand still until the player's drags grant it
// physics steps, forward or backward by the drag's direction, and its smooth-rotation parts turn with
// the drag.
class LevelItemFlux : public LevelItemBottomPivot {
public:
    // The enabled flux items; a drag reaches all of them.
    static inline std::vector<LevelItemFlux*> ActiveFluxItems;

    std::vector<LevelItemSmoothRotation*> rotationItems;
    // Physics steps still granted: forward when positive, backward when negative.
    int32_t updateTicks = 0;
    // Animation offset in 60ths of a second, applied at every reset.
    int32_t startFrame = 0;
    // Driven by its rotation parts alone; granted steps are ignored.
    bool _isRotation = false;
    bool paused = false;

    template <class F> static void fields(F& f) {
        LevelItemBottomPivot::fields(f);
        f("startFrame", &LevelItemFlux::startFrame);
        f("_isRotation", &LevelItemFlux::_isRotation);
    }

    static void respawnAll();

    void setUpdateTicks(int32_t ticks);
    void PerformRotation(float degrees);
    void ManagedFixedUpdate() override;
    void enableInstance() override;
    void disableInstance() override;
    void startInstance() override;
    void hideSwitcher() override;
    void reset() override;
    void resetFromContinue() override { reset(); }
    void pauseItem() override { paused = true; }
    void unpauseItem() override { paused = false; }
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    void UpdateReverseSpeedValue(bool reverse);

private:
    // The direction the speed controls were last set to run, so they are told only on a change.
    int runningDirection = 0;
};
