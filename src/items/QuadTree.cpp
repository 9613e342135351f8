/*
 * Sorts game objects by 2D position into nested rectangles, so that an area query can skip the
 * parts it does not touch. A node keeps entries itself until one too many makes it split into
 * four; later inserts walk down to a leaf. Positions are read afresh from the transform on each
 * call, so an object that has moved may sit in a cell that no longer matches it.
 */
#include "items/QuadTree.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Kestrune::Optimizations {

QuadTree::QuadTree(int maxSize, engine::Rect newBounds) {
    InjectDependencies(maxSize, newBounds);
}

// Also serves to restart a used tree: old children and entries are dropped, and a negative maxSize
// reserves nothing.
void QuadTree::InjectDependencies(int maxSize, engine::Rect newBounds) {
    bounds = newBounds;
    maxObjectCount = maxSize;
    for (auto& cell : cells)
        cell.reset();
    storedObjects.clear();
    storedObjects.reserve(static_cast<size_t>(std::max(0, maxSize)));
}

engine::Vec2 QuadTree::Get2DPosition(const engine::GameObject* object) {
    if (!object)
        return {0.0f, 0.0f};
    const engine::Vec3 p = object->transform()->position();
    return {p.x - BoundsOffset.x, p.y - BoundsOffset.y};
}

// BoundsOffset is taken off the bounds just as it is off positions, so the two can be compared.
engine::Rect QuadTree::keyBounds() const {
    return {bounds.x - BoundsOffset.x, bounds.y - BoundsOffset.y, bounds.width, bounds.height};
}

bool QuadTree::ContainsLocation(engine::Vec2 key) const {
    return keyBounds().contains(key);
}

int QuadTree::GetInsertCell(engine::Vec2 key) const {
    for (int i = 0; i < 4; ++i)
        if (cells[static_cast<size_t>(i)] && cells[static_cast<size_t>(i)]->ContainsLocation(key))
            return i;
    return -1;
}

void QuadTree::Insert(const DTO& dto) {
    QuadTree* node = this;
    while (node->hasChildren()) {
        const int i = node->GetInsertCell(Get2DPosition(dto.gameObject.get()));
        // A position in none of the four cells is not stored.
        if (i < 0)
            return;
        node = node->cells[static_cast<size_t>(i)].get();
    }
    node->storedObjects.push_back(dto);
    // With a limit of 4, the fifth entry causes the split.
    if (static_cast<int>(node->storedObjects.size()) > node->maxObjectCount)
        node->split();
}

void QuadTree::split() {
    // Bounds (0, 0, 8, 4) give cells of 4 by 2 that start, in order, at (4, 0), (0, 0), (0, 2) and
    // (4, 2).
    const float w = bounds.width * 0.5f;
    const float h = bounds.height * 0.5f;
    cells[0] = std::make_unique<QuadTree>(maxObjectCount, engine::Rect{bounds.x + w, bounds.y, w, h});
    cells[1] = std::make_unique<QuadTree>(maxObjectCount, engine::Rect{bounds.x, bounds.y, w, h});
    cells[2] = std::make_unique<QuadTree>(maxObjectCount, engine::Rect{bounds.x, bounds.y + h, w, h});
    cells[3] = std::make_unique<QuadTree>(maxObjectCount, engine::Rect{bounds.x + w, bounds.y + h, w, h});
    // Move entries down from the last; the first that fits no child keeps itself and all before it.
    while (!storedObjects.empty()) {
        const DTO dto = storedObjects.back();
        const int i = GetInsertCell(Get2DPosition(dto.gameObject.get()));
        // What stays here is why searches and count also look at the entries of nodes with
        // children.
        if (i < 0)
            break;
        storedObjects.pop_back();
        cells[static_cast<size_t>(i)]->Insert(dto);
    }
}

// Tries the cells at the object's current position first, then searches the whole tree in case it
// moved since the insert.
void QuadTree::Remove(const DTO& dto) {
    if (!removeAlongKey(dto))
        removeAnywhere(dto);
}

bool QuadTree::removeAlongKey(const DTO& dto) {
    if (!ContainsLocation(Get2DPosition(dto.gameObject.get())))
        return false;
    bool removed = false;
    auto it = std::find_if(storedObjects.begin(), storedObjects.end(),
                           [&](const DTO& d) { return d.gameObject == dto.gameObject; });
    if (it != storedObjects.end()) {
        storedObjects.erase(it);
        removed = true;
    }
    // The call comes before ||, so every child is tried even after a match.
    if (hasChildren())
        for (auto& cell : cells)
            removed = cell->removeAlongKey(dto) || removed;
    return removed;
}

bool QuadTree::removeAnywhere(const DTO& dto) {
    auto it = std::find_if(storedObjects.begin(), storedObjects.end(),
                           [&](const DTO& d) { return d.gameObject == dto.gameObject; });
    if (it != storedObjects.end()) {
        storedObjects.erase(it);
        return true;
    }
    if (hasChildren())
        for (auto& cell : cells)
            if (cell->removeAnywhere(dto))
                return true;
    return false;
}

std::optional<std::vector<QuadTree::DTO>> QuadTree::RetrieveObjectsInArea(engine::Rect area) const {
    // No value means the area misses the tree; an empty list means it overlaps but nothing was
    // found. area must already have BoundsOffset taken off.
    if (!RectOverlap(keyBounds(), area))
        return std::nullopt;
    std::vector<DTO> out;
    collect(area, out);
    return out;
}

void QuadTree::collect(engine::Rect area, std::vector<DTO>& out) const {
    if (!RectOverlap(keyBounds(), area))
        return;
    for (const DTO& dto : storedObjects)
        if (dto.gameObject && area.contains(Get2DPosition(dto.gameObject.get())))
            out.push_back(dto);
    if (hasChildren())
        for (const auto& cell : cells)
            cell->collect(area, out);
}

void QuadTree::Clear() {
    storedObjects.clear();
    for (auto& cell : cells)
        if (cell)
            cell->Clear();
    // Leaves a single node without children, with the same bounds and limit.
    for (auto& cell : cells)
        cell.reset();
}

bool QuadTree::RectOverlap(const engine::Rect& a, const engine::Rect& b) {
    // Spans overlap when either one starts inside the other, which also covers one lying wholly
    // within the other.
    const bool xs = ValueInRange(a.x, b.x, b.x + b.width) || ValueInRange(b.x, a.x, a.x + a.width);
    const bool ys = ValueInRange(a.y, b.y, b.y + b.height) || ValueInRange(b.y, a.y, a.y + a.height);
    return xs && ys;
}

int QuadTree::count() const {
    int n = static_cast<int>(storedObjects.size());
    if (hasChildren())
        for (const auto& cell : cells)
            n += cell->count();
    return n;
}

} // namespace Kestrune::Optimizations
