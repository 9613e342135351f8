#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "obstacles/DTO.h"

namespace engine {
class GameObject;
}

namespace Kestrune::Optimizations {

// One node of a point quadtree of partition records, keyed on the play plane (x, y). The tree is
// laid out in world units; the shared bounds offset only moves the query frame, so a record stays in
// the node it was filed in however far the ball travels.
class QuadTree {
public:
    using DTO = Kestrune::Data::DTO;

    QuadTree(int maxSize, engine::Rect bounds);

    int maxObjectCount = 100;
    std::vector<DTO> storedObjects;
    engine::Rect bounds;
    // Subtracted from every position to form a key; shared by all trees.
    static inline engine::Vec3 BoundsOffset{0.0f, 0.0f, 0.0f};
    std::array<std::unique_ptr<QuadTree>, 4> cells;

    // Re-initialises the node with new bounds: the tree is emptied.
    void InjectDependencies(int maxSize, engine::Rect newBounds);
    static void InjectBoundsOffset(engine::Vec3 offset) { BoundsOffset = offset; }

    void Insert(const DTO& dto);
    // Records are looked for where their object is now; one that moved out of its node since it was
    // filed is looked for in every node.
    void Remove(const DTO& dto);
    // The records whose keys the area (in key space) holds; nothing when the area misses this node.
    std::optional<std::vector<DTO>> RetrieveObjectsInArea(engine::Rect area) const;
    // The object's key: its world (x, y) less the bounds offset; (0, 0) without an object.
    static engine::Vec2 Get2DPosition(const engine::GameObject* object);
    // The first child whose bounds hold the key, or -1.
    int GetInsertCell(engine::Vec2 key) const;
    bool ContainsLocation(engine::Vec2 key) const;
    void Clear();
    // Edges inclusive.
    static bool RectOverlap(const engine::Rect& a, const engine::Rect& b);
    static bool ValueInRange(float v, float min, float max) { return min <= v && v <= max; }
    static engine::Vec2 V3ToV2(engine::Vec3 v) { return {v.x, v.y}; }

    bool hasChildren() const { return cells[0] != nullptr; }
    // Records in this node and every node below it.
    int count() const;

private:
    // The node's bounds in key space.
    engine::Rect keyBounds() const;
    void split();
    bool removeAlongKey(const DTO& dto);
    bool removeAnywhere(const DTO& dto);
    void collect(engine::Rect area, std::vector<DTO>& out) const;
};

} // namespace Kestrune::Optimizations
