#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/Anim.h"

namespace engine {
class Image;
}

// A reward star flying from where it was won to its counter, growing and fading in on the way.
class AnimRewardStar : public engine::Behaviour {
public:
    float flyTime = 0.0f;
    engine::Vec3 origin;
    engine::Vec3 destination;
    engine::Ref<engine::Image> image;
    Anim::Modes moveMode = Anim::Modes::EaseIn;
    Anim::Modes fadeMode = Anim::Modes::Linear;
    float lifetime = 1.0f;
    float initialSize = 0.5f;
    float finalSize = 1.0f;
    float initialAlpha = 0.0f;
    float finalAlpha = 1.0f;
    float startTime = 0.0f;
    bool running = false;
    std::function<void()> onComplete;

    template <class F> static void fields(F& f) {
        f("image", &AnimRewardStar::image);
        f("moveMode", &AnimRewardStar::moveMode);
        f("fadeMode", &AnimRewardStar::fadeMode);
        f("lifetime", &AnimRewardStar::lifetime);
        f("initialSize", &AnimRewardStar::initialSize);
        f("finalSize", &AnimRewardStar::finalSize);
        f("initialAlpha", &AnimRewardStar::initialAlpha);
        f("finalAlpha", &AnimRewardStar::finalAlpha);
    }

    void start() override;
    void update() override;
    // With state false the star only turns invisible.
    void fly(bool state, engine::Transform* from, engine::Transform* to, std::function<void()> completion);

private:
    void paint(float alpha);
};
