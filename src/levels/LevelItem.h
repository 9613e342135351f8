#pragma once
#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"

// The unit a level is made of: the component at the root of every placed level element.
class LevelItem : public engine::Behaviour {
public:
    // The colour the item forces; a sliding ball of this colour passes through the item.
    ColorModel::Preset endlessForceSwitch = ColorModel::Preset::None;

    template <class F> static void fields(F& f) { f("endlessForceSwitch", &LevelItem::endlessForceSwitch); }
};
