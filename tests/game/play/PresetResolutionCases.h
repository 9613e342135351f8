#pragma once
#include <set>
#include <vector>

#include "framework/ColorModel.h"

namespace testcases {

// What each colour preset may resolve to when a ball or a shot takes it: the random and pair
// presets one of their play colours, the play colours and grey themselves.
struct PresetResolution {
    ColorModel::Preset preset;
    std::set<ColorModel::Preset> allowed;
};

inline std::vector<PresetResolution> presetResolutions() {
    using P = ColorModel::Preset;
    const std::set<P> four{P::Blue, P::Gold, P::Pink, P::Purple};
    return {
        {P::None, four},
        {P::Kill, four},
        {P::Random, four},
        {P::Random3, {P::Gold, P::Pink, P::Purple}},
        {P::RandomBlueGold, {P::Blue, P::Gold}},
        {P::RandomBluePink, {P::Blue, P::Pink}},
        {P::RandomBluePurple, {P::Blue, P::Purple}},
        {P::RandomGoldPurple, {P::Gold, P::Purple}},
        {P::RandomPinkGold, {P::Pink, P::Gold}},
        {P::RandomPinkPurple, {P::Pink, P::Purple}},
        {P::Blue, {P::Blue}},
        {P::Purple, {P::Purple}},
        {P::Grey, {P::Grey}},
    };
}

} // namespace testcases
