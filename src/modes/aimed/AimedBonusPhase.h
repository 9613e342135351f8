#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class AudioSource;
}
class AudioModel;
class Collectible;
class GameSessionPrismhop;
class PrefabPool;

// The five seconds in which every star counts double, and the trigger stars that start them, as the
// aimed modes (launch and mini-golf) share them. Each mode keeps its own settings and state and hands
// them in here.
namespace aimedbonus {

// The mode's running state of the phase.
struct Phase {
    bool& on;
    float& timeEnd;
    engine::Ref<engine::GameObject>& fx;
    // The star that started the running phase: it pays double but sounds as the trigger.
    engine::Ref<Collectible>& trigger;
};

struct Settings {
    float duration = 5.0f;
    engine::GameObject* fxPrefab = nullptr;
    engine::GameObject* starLook = nullptr;
    // Where the phase's effect is made.
    engine::Transform* fxParent = nullptr;
    PrefabPool* pool = nullptr;
};

struct Sounds {
    AudioModel* model = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* trigger = nullptr;
};

// Shows the pooled look on the collectible unless it already shows one.
void showLook(Collectible* item, PrefabPool* pool, engine::GameObject* prefab);
// Every collectible that may be upgraded drops its bonus or trigger look.
void clearUpgradeLooks();
// Whether a star that may be upgraded is turned into a trigger star: from the given level on, or in
// endless play from the given score on, at `chance` in 101. A trigger star shows its look.
bool rollTriggerStar(Collectible* star, int levelStart, int endlessStart, int chance, PrefabPool* pool,
                     engine::GameObject* triggerLook);
bool isTriggerStar(const Collectible* item);

// Starts the phase, or, when it runs, only moves its end on to a full phase from now.
void start(const Phase& phase, const Settings& settings, const Sounds& sounds);
void stop(const Phase& phase, const Sounds& sounds);
// Ends the phase once its time on the player channel is over.
void update(const Phase& phase, const Sounds& sounds);

} // namespace aimedbonus
