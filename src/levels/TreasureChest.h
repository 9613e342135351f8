#pragma once
#include <string>

#include "levels/UnlockableCollectible.h"

namespace engine {
class Animator;
class Collider2D;
} // namespace engine

// Hands a chest's prize over once the chest has opened (the dungeon mode).
class ICollectionDelayDelegate {
public:
    virtual ~ICollectionDelayDelegate() = default;
    // Collects `collectible` once `animName` has played on `anim`, or after `delayTime` without one.
    virtual void collectOnDelay(Collectible* collectible, float delayTime, engine::Animator* anim,
                                const std::string& animName) = 0;
};

// A chest that unlocks once its key is taken. While locked it blocks the ball and its prize is off;
// the ball touching an unlocked chest opens it, and the handler pays the prize when the lid is up.
class TreasureChest : public UnlockableCollectible {
public:
    bool keyCollected = false;
    float collectDelayTime = -1.0f;
    engine::Ref<engine::Collider2D> blockingCol;
    engine::Ref<engine::Animator> collectAnim;
    std::string collectAnimName = "Chest_Open";
    bool collected = false;
    ICollectionDelayDelegate* del = nullptr;

    template <class F> static void fields(F& f) {
        UnlockableCollectible::fields(f);
        f("collectDelayTime", &TreasureChest::collectDelayTime);
        f("blockingCol", &TreasureChest::blockingCol);
        f("collectAnim", &TreasureChest::collectAnim);
        f("collectAnimName", &TreasureChest::collectAnimName);
    }

    void reset() override;
    bool checkIfShouldActivate() override { return keyCollected; }
    void collectibleActivation() override;
    void setCollectionDelegate(ICollectionDelayDelegate* gameDel) { del = gameDel; }
    // The ball opens an unlocked chest once.
    virtual void triggerEntered(engine::Collider2D* other);
    void onTriggerEnter2D(engine::Collider2D* other) override { triggerEntered(other); }
};
