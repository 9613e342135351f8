#pragma once
#include "engine/core/Component.h"
#include "engine/render/LineRenderer.h"
#include "tools/generator/GeneratorData.h"
#include "tools/generator/ObstacleHelper.h"

namespace ProceduralGeneration {

// Shows the generator's box of the obstacle it sits on: logged when enabled, outlined every physics
// step in a shade that cycles from blue to white.
class AABBTest : public engine::Behaviour {
public:
    Obstacle::ObstacleHelper helper;
    Data::AxisAlignedBoundingBox aabb;
    float q = 0.0f;
    // The outline; the object's own line renderer when none is set.
    engine::Ref<engine::LineRenderer> outline;

    template <class F> static void fields(F& f) { f("outline", &AABBTest::outline); }

    void onEnable() override;
    void fixedUpdate() override;
};

} // namespace ProceduralGeneration
