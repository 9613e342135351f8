#pragma once
#include "engine/math/Color.h"

namespace engine {

// Implemented by components that show a tintable colour (sprite renderers, interface graphics), so that
// colour and alpha tracks of animations and colour tweens reach them without knowing their type.
// Found on an object with getComponent<IColorTarget>().
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color getColor() const = 0;
    virtual void setColor(Color color) = 0;
};

// Implemented by groups whose alpha fades a whole subtree at once (the interface's canvas groups).
// Alpha animations and object fades look for a group first, then for a colour target.
class IGroupAlpha {
public:
    virtual ~IGroupAlpha() = default;
    virtual float getAlpha() const = 0;
    virtual void setAlpha(float alpha) = 0;
};

} // namespace engine
