#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "tools/generator/GeneratorData.h"

namespace ProceduralGeneration::Registries {

// The modes the generator scene offers, as the scene's designer data lists them.
class ModeRegistry : public engine::Behaviour {
public:
    std::vector<Data::Mode> Modes;
    std::map<ModeName, Data::Mode> Registry;
    // The scene file the modes are read from, under the asset root: the weights a search keeps go
    // back into it, so the next run starts from them. Empty keeps them in this scene only.
    std::string sceneFile;

    template <class F> static void fields(F& f) {
        f("Modes", &ModeRegistry::Modes);
        f("sceneFile", &ModeRegistry::sceneFile);
    }

    // A mode listed twice keeps its first record (logged).
    void awake() override;
    // A copy of the mode's record; none when the scene lists no such mode.
    std::optional<Data::Mode> getMode(ModeName name) const;
    // The mode's record takes these feature weights, and so does the scene file when they differ from
    // what it held. False (logged) when the file could not be read or written; the file is then
    // left as it was.
    bool keepFeatureWeights(ModeName name, const std::vector<float>& weights);
};

} // namespace ProceduralGeneration::Registries
