#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class SpriteRenderer;
}
class Collectible;

// Decides whether the collectible it sits under may be picked up: built from sprite pieces (the four
// leaves of a clover), it unlocks once every piece shows. Until then the pick-up is switched off, or,
// when it holds the level's end goal, left touchable but counting nothing, so the level still ends.
class UnlockableCollectible : public engine::Behaviour {
public:
    // Every live unlockable, in the order they became active; the modes walk it.
    static inline std::vector<UnlockableCollectible*> unlockables;

    engine::Ref<Collectible> parent;
    std::vector<engine::Ref<engine::SpriteRenderer>> spritePieces;
    int32_t originalCollectCount = 0;
    std::vector<engine::Ref<engine::GameObject>> activeIfAvailable;
    std::vector<engine::Ref<engine::GameObject>> activeIfUnavailable;

    template <class F> static void fields(F& f) {
        f("spritePieces", &UnlockableCollectible::spritePieces);
        f("activeIfAvailable", &UnlockableCollectible::activeIfAvailable);
        f("activeIfUnavailable", &UnlockableCollectible::activeIfUnavailable);
    }

    void onEnable() override;
    void onDisable() override;

    virtual void reset() {}
    // Every piece shows (true without pieces).
    virtual bool checkIfShouldActivate();
    // Applies availability to the parent collectible and the two object lists.
    virtual void collectibleActivation();
    // False for an index past the last piece or an empty piece; else shows or hides it and applies.
    bool changeSpriteActive(int num, bool enabled);
    // Shows the first num pieces.
    bool enableSpritePieces(int num);
};
