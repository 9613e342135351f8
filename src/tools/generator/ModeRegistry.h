#pragma once
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "tools/generator/GeneratorData.h"

namespace ProceduralGeneration::Registries {

// The modes the generator scene offers, as the scene's designer data lists them.
class ModeRegistry : public engine::Behaviour {
public:
    std::vector<Data::Mode> Modes;
    std::map<ModeName, Data::Mode> Registry;

    template <class F> static void fields(F& f) { f("Modes", &ModeRegistry::Modes); }

    // A mode listed twice keeps its first record (logged).
    void awake() override;
    // A copy of the mode's record; none when the scene lists no such mode.
    std::optional<Data::Mode> getMode(ModeName name) const;
    // The mode's record takes these feature weights (the scene's copy; the scene file is not written).
    void keepFeatureWeights(ModeName name, const std::vector<float>& weights);
};

} // namespace ProceduralGeneration::Registries
