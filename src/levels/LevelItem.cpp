#include "levels/LevelItem.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelItem);

namespace {

// Every component of type T below the object (inactive ones included), as references.
template <class T> std::vector<engine::Ref<T>> gather(engine::GameObject* root) {
    std::vector<engine::Ref<T>> out;
    for (T* c : root->getComponentsInChildren<T>(true))
        out.emplace_back(c);
    return out;
}

} // namespace

// ---- animation stepping ----

void LevelItem::onEnable() {
    ManagedUpdateController::RegisterFixedUpdate(this);
}

void LevelItem::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
}

void LevelItem::start() {
    applyDifficulty(difficulty, localRandom);
    gatherControls();
    setSpeed(speed);
    updateColors();
}

void LevelItem::gatherControls() {
    for (LevelItem* nested : gameObject()->getComponentsInChildren<LevelItem>(true))
        if (nested != this)
            nested->speedControlUpdateAllowed = false;

    speedControls = gather<ISpeedControl>(gameObject());
    std::vector<std::pair<float, engine::Ref<ISpeedControl>>> scored;
    scored.reserve(speedControls.size());
    for (auto& control : speedControls) {
        control->enableManualUpdate(transform());
        scored.emplace_back(control->getHierarchyScore(), control);
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < scored.size(); ++i)
        speedControls[i] = scored[i].second;

    if (rangeControls.empty())
        rangeControls = gather<IRangeControl>(gameObject());
    colorControls = gather<IColorControl>(gameObject());
}

void LevelItem::ManagedFixedUpdate() {
    if (!speedControlUpdateAllowed)
        return;
    // Counted once: a control that gathers nothing new cannot grow the list mid-step.
    const size_t n = speedControls.size();
    for (size_t i = 0; i < n; ++i)
        if (ISpeedControl* control = speedControls[i].get())
            control->performManualUpdate();
}

void LevelItem::applyDifficulty(ObstacleAnimBase::Difficulty diff, float randomVal) {
    difficulty = diff;
    localRandom = randomVal;
    for (ObstacleAnimBase* anim : gameObject()->getComponentsInChildren<ObstacleAnimBase>(true)) {
        anim->instDifficulty = diff;
        anim->instRandom = randomVal;
        anim->updateCycleTime();
    }
}

void LevelItem::setSpeed(float newSpeed) {
    speed = newSpeed;
    for (auto& control : speedControls)
        if (control)
            control->setSpeed(newSpeed);
}

void LevelItem::updateColors() {
    for (auto& control : colorControls)
        if (control)
            control->updateColor();
}
