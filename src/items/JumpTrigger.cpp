#include "items/JumpTrigger.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "framework/Extensions.h"
#include "play/ColorBall.h"

ENGINE_REGISTER_COMPONENT(JumpTrigger);

std::vector<engine::Ref<JumpTrigger>>& JumpTrigger::ActiveJumpTriggers() {
    static std::vector<engine::Ref<JumpTrigger>> set;
    return set;
}

void JumpTrigger::triggerAll() {
    auto& set = ActiveJumpTriggers();
    std::erase_if(set, [](const engine::Ref<JumpTrigger>& t) { return !t; });
    // Playing activates objects, which may enable further triggers; walk a copy.
    const auto all = set;
    for (const auto& t : all)
        if (t)
            t->play();
}

void JumpTrigger::play() {
    if (inTriggerOnly && !inTrigger)
        return;
    const auto frame = static_cast<int32_t>(engine::Time::frameCount());
    if (lastTriggerFrame >= frame)
        return;
    lastTriggerFrame = frame;
    for (auto& anim : animObjs)
        if (anim)
            anim->play();
    for (auto& obj : activateObjects)
        Extensions::Activate(obj.get());
}

void JumpTrigger::onEnable() {
    auto& set = ActiveJumpTriggers();
    if (std::none_of(set.begin(), set.end(), [this](const auto& t) { return t.get() == this; }))
        set.emplace_back(this);
}

void JumpTrigger::onDestroy() {
    auto& set = ActiveJumpTriggers();
    std::erase_if(set, [this](const engine::Ref<JumpTrigger>& t) { return !t || t.get() == this; });
}

void JumpTrigger::onTriggerEnter2D(engine::Collider2D* other) {
    if (enabled() && other && other->getComponent<ColorBall>())
        inTrigger = true;
}

void JumpTrigger::onTriggerExit2D(engine::Collider2D*) {
    inTrigger = false;
}
