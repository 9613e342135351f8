/*
 * Flies a star image between two points while scaling and fading it. A call to fly fixes the end
 * points and start time, and update derives position, size and alpha from the elapsed time until
 * the lifetime is over. The finished star deactivates its object, so that must be active again
 * before another flight can advance.
 */
#include "screens/AnimRewardStar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "framework/RandomModel.h"

ENGINE_REGISTER_COMPONENT(AnimRewardStar);

void AnimRewardStar::start() {
    paint(0.0f);
}

void AnimRewardStar::paint(float alpha) {
    if (!image)
        return;
    image->color = engine::Color::white();
    image->color.a = alpha;
}

void AnimRewardStar::fly(bool state, engine::Transform* from, engine::Transform* to,
                         std::function<void()> completion) {
    if (!state) {
        paint(0.0f);
        return;
    }
    const float a = RandomModel::Value() * Anim::twoPi;
    // The square root spreads the starts evenly over a disc of radius 0.5; without it they would
    // crowd around the centre. A random 0.25 gives a distance of 0.25.
    const float r = std::sqrt(RandomModel::Value()) * 0.5f;
    origin = (from ? from->position() : transform()->position()) +
             engine::Vec3{std::cos(a) * r, std::sin(a) * r, 0};
    destination = to ? to->position() : origin;
    startTime = engine::Time::timeSinceLevelLoad();
    running = true;
    onComplete = std::move(completion);
    transform()->setLocalScale({initialSize, initialSize, initialSize});
    paint(initialAlpha);
    transform()->setPosition(origin);
}

void AnimRewardStar::update() {
    if (!running)
        return;
    const float elapsed = engine::Time::timeSinceLevelLoad() - startTime;
    const float f = std::clamp(Anim::getPct(elapsed, lifetime, fadeMode), 0.0f, 1.0f);
    const float size = engine::Mathf::lerp(initialSize, finalSize, f);
    transform()->setLocalScale({size, size, size});
    paint(engine::Mathf::lerp(initialAlpha, finalAlpha, f));
    const float m = std::clamp(Anim::getPct(elapsed, lifetime, moveMode), 0.0f, 1.0f);
    transform()->setPosition(origin + (destination - origin) * m);
    if (elapsed >= lifetime) {
        running = false;
        paint(0.0f);
        gameObject()->setActive(false);
        // Moved out and called last, so the completion may start a new flight with its own
        // callback without this one clearing it.
        if (auto done = std::move(onComplete))
            done();
    }
}
