/*
 * Runs the double-star phase without keeping state of its own: Phase holds references to the
 * mode's fields, which is why even a const Phase can be written through. start switches on the
 * effect, star looks and music, update waits for the end time, and stop takes back what start did.
 */
#include "modes/aimed/AimedBonusPhase.h"

#include <vector>

#include "audio/AudioModel.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"
#include "play/GameSessionPrismhop.h"
#include "playerdata/GameModeModel.h"

namespace aimedbonus {

namespace {

float playerTime() {
    return TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Player);
}

} // namespace

void showLook(Collectible* item, PrefabPool* pool, engine::GameObject* prefab) {
    if (!item || !pool || !prefab)
        return;
    engine::GameObject* look = pool->getInstance(prefab);
    // The instance is taken before it is known whether the collectible accepts it; a refused one
    // is switched off so that it does not stay visible.
    if (look && !item->setOverrideItem(look, false, 1.0f))
        look->setActive(false);
}

void clearUpgradeLooks() {
    Collectible::clearAllOverrides([](Collectible* c) { return c->allowBonusUpgrade; });
}

bool isTriggerStar(const Collectible* item) {
    return item && item->overrideType && item->typeOverride == Collectible::Type::LaunchBonusTrigger;
}

bool rollTriggerStar(Collectible* star, int levelStart, int endlessStart, int chance, PrefabPool* pool,
                     engine::GameObject* triggerLook) {
    bool thresholdMet;
    if (GameModeModel::isPlayingEndless()) {
        const GameSessionPrismhop* run = GameSessionPrismhop::ActiveGame();
        // Endless play without an active run counts as past the threshold.
        thresholdMet = !run || run->score >= static_cast<float>(endlessStart);
    } else {
        thresholdMet = AppModel::ActiveLevel >= levelStart;
    }
    // The draw runs from 0 to 100, so a chance of 5 wins on 0 to 4, a chance of 0 never wins and
    // 101 always does.
    if (!star->allowBonusUpgrade || !thresholdMet || RandomModel::Range(0, 101) >= chance)
        return false;
    star->setOverrideType(Collectible::Type::LaunchBonusTrigger);
    showLook(star, pool, triggerLook);
    return true;
}

void start(const Phase& phase, const Settings& settings, const Sounds& sounds) {
    // The end is set before the running check, so a second start prolongs the phase without
    // repeating its effects. With 5 s, a start at 10 ends at 15; another at 13 moves the end to
    // 18, not 20.
    phase.timeEnd = playerTime() + settings.duration;
    if (phase.on)
        return;
    phase.on = true;
    if (!phase.fx && settings.fxPrefab)
        phase.fx = engine::instantiate(settings.fxPrefab, settings.fxParent);
    if (phase.fx)
        phase.fx->setActive(true);
    // Old looks must go first, as the loop below passes over stars that still carry one.
    clearUpgradeLooks();
    // The loop walks a copy, so changes to the active list while looks are put on cannot disturb
    // it.
    const std::vector<Collectible*> stars = Collectible::ActiveSpawners;
    for (Collectible* c : stars)
        if (c && c->type == Collectible::Type::Star && c->isAvailable() && !c->itemOverride)
            showLook(c, settings.pool, settings.starLook);
    if (sounds.model) {
        if (sounds.music) {
            sounds.model->PauseMusic(true);
            sounds.model->PlayLoop(sounds.music, true);
        }
        sounds.model->Play(sounds.trigger);
    }
    AudioModel::TriggerImpact(AudioModel::Impact::Heavy);
}

void stop(const Phase& phase, const Sounds& sounds) {
    if (!phase.on)
        return;
    phase.on = false;
    phase.trigger = nullptr;
    if (phase.fx)
        phase.fx->setActive(false);
    // This is the same condition as in start: without a music source nothing was paused, so
    // nothing is resumed.
    if (sounds.model && sounds.music) {
        sounds.model->StopLoop(sounds.music, true);
        sounds.model->ResumeMusic(true);
    }
    clearUpgradeLooks();
}

void update(const Phase& phase, const Sounds& sounds) {
    if (phase.on && playerTime() > phase.timeEnd)
        stop(phase, sounds);
}

} // namespace aimedbonus
