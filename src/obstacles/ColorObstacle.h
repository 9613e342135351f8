#pragma once
#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"

// The colour of a coloured obstacle part: a ball of the same colour may cross it.
class ColorObstacle : public engine::Behaviour {
public:
    ColorModel::Preset colorType = ColorModel::Preset::None;

    template <class F> static void fields(F& f) { f("colorType", &ColorObstacle::colorType); }
};
