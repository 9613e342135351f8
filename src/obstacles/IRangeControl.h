#pragma once

// Told by its level item when the item comes near the ball and when it goes away again.
class IRangeControl {
public:
    virtual ~IRangeControl() = default;
    virtual void setOutOfRange() = 0;
    virtual void setInRange() = 0;
};
