#pragma once

// Repainted by its level item whenever the palette or the part's colour changes.
class IColorControl {
public:
    virtual ~IColorControl() = default;
    virtual void updateColor() = 0;
};
