#pragma once

namespace engine {
class Transform;
}

// What a level item drives on every animation and mover below it: one call per physics step in
// ascending hierarchy score, so parents move before their children.
class ISpeedControl {
public:
    virtual ~ISpeedControl() = default;
    virtual void reset() = 0;
    virtual void resetFromContinue() = 0;
    // Jumps forward by a time in seconds and applies the result.
    virtual void advanceByTime(float time) = 0;
    virtual void setSpeed(float newSpeed) = 0;
    virtual void setReverseSpeed(bool reverse) = 0;
    // The level item with that transform drives this control from now on.
    virtual void enableManualUpdate(engine::Transform* controllingTransform) = 0;
    virtual void performManualUpdate() = 0;
    virtual float getHierarchyScore() = 0;
};
