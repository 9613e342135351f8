#pragma once
#include "engine/anim/ColorTarget.h"
#include "engine/core/GameObject.h"

// Colour and group-alpha components as renderers and canvas groups provide them.
namespace animtest {

class Tint : public engine::Component, public engine::IColorTarget {
public:
    engine::Color getColor() const override { return color; }
    void setColor(engine::Color c) override { color = c; }
    engine::Color color = engine::Color::white();
};

class Group : public engine::Component, public engine::IGroupAlpha {
public:
    float getAlpha() const override { return alpha; }
    void setAlpha(float a) override { alpha = a; }
    float alpha = 1.0f;
};

} // namespace animtest
