#pragma once
#include "engine/core/GameObject.h"

namespace engine {

// Moves its object round a circle about where it started (turntables in preview scenes, so trails and
// lighting can be seen moving without game code).
class OrbitMotion : public Behaviour {
public:
    float radius = 1.0f;
    float period = 2.0f; // seconds a turn; negative turns clockwise

    template <class F> static void fields(F& f) {
        f("radius", &OrbitMotion::radius);
        f("period", &OrbitMotion::period);
    }

    void awake() override;
    void update() override;

private:
    Vec3 mCentre;
    float mAngle = 0.0f;
};

} // namespace engine
