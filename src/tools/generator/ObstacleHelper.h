#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Collider2D.h"
#include "tools/generator/GeneratorData.h"

// Component and geometry utilities of the generator's obstacle measurements.
namespace ProceduralGeneration::Obstacle {

class ObstacleHelper {
public:
    // The T components of the object and all its descendants, inactive ones too: the object, then
    // each child's subtree in child order.
    template <class T>
    static std::vector<T*> GetComponentsOfType(engine::GameObject* object, std::vector<T*> list = {}) {
        if (!object)
            return list;
        for (T* c : object->getComponents<T>())
            list.push_back(c);
        for (engine::Transform* child : object->transform()->children())
            list = GetComponentsOfType<T>(child->gameObject(), std::move(list));
        return list;
    }
    // The TReturn components of the inputs whose objects also carry a TSearching component.
    template <class TSearching, class TReturn, class TInput>
    static std::vector<TReturn*> GetFilteredComponents(const std::vector<TInput*>& inputs) {
        std::vector<TReturn*> out;
        for (TInput* input : inputs)
            if (input && input->template getComponent<TSearching>())
                if (auto* r = input->template getComponent<TReturn>())
                    out.push_back(r);
        return out;
    }
    template <class T> static void AddComponents(const std::vector<engine::GameObject*>& objects) {
        for (engine::GameObject* o : objects)
            if (o && !o->getComponent<T>())
                o->addComponent<T>();
    }
    template <class T> static void RemoveComponents(const std::vector<engine::GameObject*>& objects) {
        for (engine::GameObject* o : objects)
            if (o)
                if (T* c = o->getComponent<T>())
                    engine::destroyImmediate(c);
    }

    // The polygon colliders of the object's hierarchy, every coloured part given one that outlines
    // its sprite where it had none.
    std::vector<engine::Collider2D*> GetPolygon2DColliders(engine::GameObject* object) const;
    // The box of the colliders' points, centred on their centroid or on the object, whichever holds
    // more of them.
    Data::AxisAlignedBoundingBox
    GetAxisAlignedBoundingBox(engine::GameObject* object,
                              std::vector<engine::Collider2D*> colliders = {}) const;
    // The same choice of centre over points gathered beforehand (over several moments, say).
    Data::AxisAlignedBoundingBox
    GetAxisAlignedBoundingBoxOfPoints(engine::GameObject* object,
                                      const std::vector<engine::Vec2>& points) const;
    // Sprites draw plainly, so that their outlines follow the sprite.
    void UpdateColliderDependencies(const std::vector<engine::Collider2D*>& colliders) const;
    // The world points of each polygon (a box's four corners), then the collider's object position.
    std::vector<engine::Vec2> GetColliderPositions(const std::vector<engine::Collider2D*>& colliders) const;
};

} // namespace ProceduralGeneration::Obstacle
