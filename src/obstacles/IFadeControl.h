#pragma once

// Faded as a whole by its level item (a level item fading in or out, or restored for a new attempt).
class IFadeControl {
public:
    virtual ~IFadeControl() = default;
    virtual void setAlpha(float alpha) = 0;
};
