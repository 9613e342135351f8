#pragma once

namespace engine {
class GameObject;
}
class Collectible;
class PrefabPool;

// The star rule of the modes with a secret level: a level star whose flag the player earned shows
// its taken look, and the secret level's stars already found (the mode's cookie count) show as faded
// substitutes, the first ones met in a run.
class SecretLevelStars {
public:
    // The secret level's stars are the ones worth two.
    static bool isSecretStar(const Collectible* item);
    // The item's taken look when the player earned its level flag; none otherwise.
    static engine::GameObject* replaceThis(Collectible* item);
    // True for a secret-level star among the first ones tested this run, as many as were found.
    static bool suppress(Collectible* item, int& starsChecked);
    // Gives a level star the look its rule asks for. True when the star is settled; false when it is a
    // plain star that the standard spawn (the star schedule) may still replace.
    static bool spawnLevelStar(Collectible* item, bool replacementEnabled, engine::GameObject* secretLook,
                               int& starsChecked, PrefabPool* pool);
    // The spawn rule of these modes: true when nothing is left to do (not a star, or a level star settled
    // by spawnLevelStar); false leaves a star to the standard spawn, as every star is in endless play.
    static bool spawnStar(Collectible* item, bool replacementEnabled, engine::GameObject* secretLook,
                          int& starsChecked, PrefabPool* pool);
    // A secret-level star taken is one more of the mode's found ones (its cookie count).
    static void countCollected(const Collectible* item);
    // The star shows look at a quarter of its alpha: a star on the finish keeps the goal working and
    // gives nothing, any other cannot be taken.
    static void showReplaced(Collectible* item, engine::GameObject* look, PrefabPool* pool);
    static void setCollidersEnabled(Collectible* item, bool enabled);
    static void setSpritesEnabled(Collectible* item, bool enabled);
};
