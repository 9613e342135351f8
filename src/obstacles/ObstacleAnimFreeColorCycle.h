#pragma once
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "obstacles/ObstacleAnimBase.h"

// Blends sprites and interface graphics through a list of free colours: each colour held for its solid
// share of a step, then blended into the next.
class ObstacleAnimFreeColorCycle : public ObstacleAnimBase {
public:
    std::vector<engine::Ref<engine::Graphic>> graphics;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    std::vector<engine::Color> colors;
    int startIndex = 0;
    float solidTimePercentage = 0.1f;
    float blendTimePercentage = 0.3f;
    bool manageAlpha = true;
    bool useAlphaOverride = false;
    float forceAlpha = 1.0f;
    engine::Color lastColor = engine::Color::white();
    float stepTime = 0.0f;
    float solidTime = 0.1f;
    float blendTime = 0.3f;
    float periodOffsetTime = 0.0f;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("graphics", &ObstacleAnimFreeColorCycle::graphics);
        f("sprites", &ObstacleAnimFreeColorCycle::sprites);
        f("colors", &ObstacleAnimFreeColorCycle::colors);
        f("startIndex", &ObstacleAnimFreeColorCycle::startIndex);
        f("solidTimePercentage", &ObstacleAnimFreeColorCycle::solidTimePercentage);
        f("blendTimePercentage", &ObstacleAnimFreeColorCycle::blendTimePercentage);
        f("manageAlpha", &ObstacleAnimFreeColorCycle::manageAlpha);
        f("useAlphaOverride", &ObstacleAnimFreeColorCycle::useAlphaOverride);
        f("forceAlpha", &ObstacleAnimFreeColorCycle::forceAlpha);
    }

    const char* typeName() const override { return "freecolorcycle"; }
    void init() override;
    void applyUpdate() override { updateColors(); }

    void setAllColors(engine::Color colour);
    void setAllColorsNoAlpha(engine::Color colour);
    // The colour at a time in the units of cycleTime.
    engine::Color getColorForTime(float time) const;
    void setTimes();
    void updateColors();
    void setAlpha(float alpha);
};
