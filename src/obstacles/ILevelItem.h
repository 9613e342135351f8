#pragma once
#include "engine/core/GameObject.h"
#include "obstacles/DTO.h"

namespace engine {
class Collider2D;
class Collision2D;
} // namespace engine

// A placed level element as the parts inside it see it: its colour obstacles hand it their records
// for the spatial partition, its colliders forward their contacts to it, and a hit names it to the
// game. Levels' LevelItem is the level element.
class ILevelItem : public engine::Behaviour {
public:
    // A colour obstacle below the item hands in its record, once, at its first enable.
    virtual void addColorObstacleRecord(const Kestrune::Data::DTO& record) = 0;
    // The spatial partition's notices for the items nearest the ball.
    virtual void QuadTreeOnBecameVisible() = 0;
    virtual void QuadTreeOnBecameInvisible() = 0;
    // Contacts forwarded by a LevelItemCollider: the contact and the collider's object, or the
    // entering collider and the forwarding collider.
    virtual void collisionEnter(const engine::Collision2D& coll, engine::GameObject* obj) {}
    virtual void triggerEnter(engine::Collider2D* coll, engine::Collider2D* obj) {}
};
