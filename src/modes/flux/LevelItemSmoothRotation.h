#pragma once
#include "levels/LevelItem.h"

// A part of a flux obstacle that the player's drag winds: it eases toward the turn the drags have
// asked for, closing a fiftieth of the remaining angle each physics step.
class LevelItemSmoothRotation : public LevelItem {
public:
    // Degrees about the view axis now shown, and the ones it eases toward.
    float _currentRotation = 0.0f;
    float _nextRotation = 0.0f;

    template <class F> static void fields(F& f) { LevelItem::fields(f); }

    void enableInstance() override;
    void ManagedFixedUpdate() override;
    void PerformRotation(float degrees) { _nextRotation += degrees; }
    void UpdateInertiaRotation();
    // Shows the asked-for turn at once.
    void UpdateRotation();

private:
    void showRotation(float degrees);
};
