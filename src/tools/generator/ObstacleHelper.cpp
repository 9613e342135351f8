/*
 * Measures the ground an obstacle covers in world space. Colliders are gathered from the object,
 * their outlines become a flat list of world points, and a box is fitted around those points. The
 * steps can be called separately, so a caller can gather points over several moments and box them
 * together. Gathering adds colliders and changes sprite draw modes, so it should be given a copy
 * rather than a template.
 */
#include "tools/generator/ObstacleHelper.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "obstacles/ColorObstacle.h"
#include "tools/generator/MathPCG.h"

namespace ProceduralGeneration::Obstacle {

// Gives the coloured parts polygon colliders, then searches the object afresh, so the result holds
// the new colliders as well as those it already had.
std::vector<engine::Collider2D*> ObstacleHelper::GetPolygon2DColliders(engine::GameObject* object) const {
    std::vector<engine::GameObject*> parts;
    for (ColorObstacle* c : GetComponentsOfType<ColorObstacle>(object))
        parts.push_back(c->gameObject());
    AddComponents<engine::PolygonCollider2D>(parts);
    std::vector<engine::Collider2D*> colliders;
    for (engine::PolygonCollider2D* p : GetComponentsOfType<engine::PolygonCollider2D>(object))
        colliders.push_back(p);
    UpdateColliderDependencies(colliders);
    return colliders;
}

// An empty list means the colliders are looked up here, which alters the object; passing a list
// avoids that.
Data::AxisAlignedBoundingBox
ObstacleHelper::GetAxisAlignedBoundingBox(engine::GameObject* object,
                                          std::vector<engine::Collider2D*> colliders) const {
    if (colliders.empty())
        colliders = GetPolygon2DColliders(object);
    return GetAxisAlignedBoundingBoxOfPoints(object, GetColliderPositions(colliders));
}

// Fits one box from the points' centroid and one from the object's position, and keeps the one
// holding more points. A tie goes to the centroid's box.
Data::AxisAlignedBoundingBox
ObstacleHelper::GetAxisAlignedBoundingBoxOfPoints(engine::GameObject* object,
                                                  const std::vector<engine::Vec2>& points) const {
    const auto boxA = Math::MathPCG::GetAxisAlignedBoundingBox(Math::MathPCG::GetCentroid(points), points);
    const engine::Vec3 at = object->transform()->position();
    const auto boxB = Math::MathPCG::GetAxisAlignedBoundingBox({at.x, at.y}, points);
    return Math::MathPCG::PointCountInsideAABB(boxA, points) >=
                   Math::MathPCG::PointCountInsideAABB(boxB, points)
               ? boxA
               : boxB;
}

void ObstacleHelper::UpdateColliderDependencies(const std::vector<engine::Collider2D*>& colliders) const {
    // The engine's polygons have no tiling of their own to switch on: only the draw mode matters.
    for (engine::Collider2D* c : colliders)
        if (auto* sprite = c->getComponent<engine::SpriteRenderer>())
            sprite->drawMode = engine::SpriteRenderer::DrawMode::Simple;
}

// A collider adds its outline and also its own position, so one that is neither polygon nor box
// still gives one point. The points are world positions at the moment of the call, so a moving
// object needs a new call for each step.
std::vector<engine::Vec2>
ObstacleHelper::GetColliderPositions(const std::vector<engine::Collider2D*>& colliders) const {
    std::vector<engine::Vec2> points;
    for (engine::Collider2D* c : colliders) {
        engine::Transform* t = c->transform();
        if (auto* polygon = dynamic_cast<engine::PolygonCollider2D*>(c))
            for (const auto& path : polygon->paths())
                for (engine::Vec2 p : path) {
                    const engine::Vec3 w = t->transformPoint({p.x, p.y, 0.0f});
                    points.push_back({w.x, w.y});
                }
        if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c)) {
            // The offset is added in local space, before the transform, so the part's rotation and
            // scale act on it too. Offset (1, 0) and size (2, 4) give local corners (0, -2), (2,
            // -2), (2, 2) and (0, 2).
            const engine::Vec2 o = box->offset(), h = box->size() * 0.5f;
            for (engine::Vec2 corner : {engine::Vec2{-h.x, -h.y}, engine::Vec2{h.x, -h.y},
                                        engine::Vec2{h.x, h.y}, engine::Vec2{-h.x, h.y}}) {
                const engine::Vec3 w = t->transformPoint({o.x + corner.x, o.y + corner.y, 0.0f});
                points.push_back({w.x, w.y});
            }
        }
        const engine::Vec3 at = t->position();
        points.push_back({at.x, at.y});
    }
    return points;
}

} // namespace ProceduralGeneration::Obstacle
