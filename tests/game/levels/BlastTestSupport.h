/*
 * Supplies the blast tests with bricks, a bare body to put a blast component on, and a recorder
 * that receives the game's collision callbacks. A test hands the recorder to a blast, each damage
 * report raises that brick's count, and the test reads the count back with of().
 */
#pragma once
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/LayerModel.h"
#include "levels/ICollideGameDelegate.h"
#include "levels/LevelItemBrick.h"
#include "obstacles/LevelItemCollider.h"
#include "obstacles/ObstacleDamageModel.h"

namespace blasttest {

// Counts what rockets and blasts report, brick by brick.
class BlastRecorder : public engine::Behaviour, public ICollideGameDelegate {
public:
    // The keys are only compared, never dereferenced, so a count can be kept for any brick
    // pointer.
    std::map<LevelItemBrick*, int> damaged;
    int rockets = 0;
    void ballHitBrick(IColorBall*, LevelItemBrick*) override {}
    void ballHitBoundary(IColorBall*, LevelItemBrick*) override {}
    void ballHitPaddle(IColorBall*, ColorPaddle*, bool, ColorModel::Preset, ColorModel::Preset,
                       float) override {}
    void brickDamaged(LevelItemBrick* brick, ObstacleDamageModel*) override { ++damaged[brick]; }
    void rocketExploded(ColorRocket*) override { ++rockets; }
    bool canRecolorBall(ColorPaddle*, IColorBall*) override { return true; }
    engine::Vec3 getMoveLimits() override { return {}; }
    float getPaddleWidth(int) override { return 0.0f; }
    int getPaddleSizeStep(int) override { return 0; }
    int of(LevelItemBrick* b) const {
        // Looks the brick up with find(), since operator[] would add an entry for a brick that was
        // never hit and cannot be used in a const method.
        auto it = damaged.find(b);
        return it == damaged.end() ? 0 : it->second;
    }
};

// A brick as the levels make it: the item on a static body, its trigger collider on a child that
// names the item.
inline LevelItemBrick* makeBrick(engine::Vec3 at, bool shielded = false, engine::Vec2 size = {0.5f, 0.5f}) {
    engine::GameObject* go = engine::GameObject::create("brick");
    go->setLayer(LayerModel::Obstacles);
    go->transform()->setPosition(at);
    auto* brick = go->addComponent<LevelItemBrick>();
    brick->isShieldedBrick = shielded;
    engine::GameObject* part = engine::GameObject::create("collider");
    part->setLayer(LayerModel::Obstacles);
    // Passing false keeps the child's local pose, so the collider lands on the brick's position.
    // With the default size it reaches 0.25 to each side: a brick at x = 4 begins at 3.75.
    part->transform()->setParent(go->transform(), false);
    auto* box = part->addComponent<engine::BoxCollider2D>();
    box->setSize(size);
    box->setIsTrigger(true);
    // The collider's object does not carry the brick itself, so this link is the way from a
    // touched collider to its item.
    part->addComponent<LevelItemCollider>()->parent = brick;
    return brick;
}

inline engine::GameObject* makeBlastObject(const char* name, engine::Vec3 at) {
    engine::GameObject* go = engine::GameObject::create(name);
    go->transform()->setPosition(at);
    // The body and the damage model are added before the caller adds its blast component, which
    // can then find both on the same object.
    go->addComponent<engine::Rigidbody2D>()->setBodyType(engine::RigidbodyType2D::Kinematic);
    go->addComponent<ObstacleDamageModel>();
    return go;
}

} // namespace blasttest
