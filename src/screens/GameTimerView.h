#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/PrefabPool.h"

namespace engine {
class Text;
}

// The score display of a run.
class GameTimerView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> scoreText;
    // A world-space text floated at a pick-up.
    engine::Ref<engine::GameObject> scoreDeltaPrefab;
    float score = 0.0f;
    bool topBanner = false;

    template <class F> static void fields(F& f) {
        f("scoreText", &GameTimerView::scoreText);
        f("scoreDeltaPrefab", &GameTimerView::scoreDeltaPrefab);
    }

    // Creates the pool of floating score texts.
    virtual void warmup();
    // Shows score 0 at once.
    void reset();
    // Shows the score; the change from the score shown before.
    float setScore(float newScore, bool animated);
    // A floating +N at a world point; 0 shows nothing.
    void spawnScoreDeltaEffect(int delta, engine::Vec3 point);
    void accomodateTopBanner(bool top) { topBanner = top; }

private:
    std::unique_ptr<PrefabPool> mPool;
};
