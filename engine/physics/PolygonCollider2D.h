#pragma once
#include <functional>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// A polygon of one or more paths (a path inside another is a hole), split into convex pieces for the
// physics engine. A polygon collider given no path outlines its object's sprite, through the outline
// provider the rendering module installs.
class PolygonCollider2D : public Collider2D {
public:
    using Path = std::vector<Vec2>;
    // Paths in the object's local space for an object with a sprite; empty when it has none.
    using OutlineProvider = std::function<std::vector<Path>(const GameObject&)>;
    static void setOutlineProvider(OutlineProvider provider);
    static const OutlineProvider& outlineProvider();

    int pathCount() const;
    const Path& getPath(int index) const;
    void setPath(int index, Path points);
    const std::vector<Path>& paths() const;
    void setPaths(std::vector<Path> paths);
    // The first path.
    const Path& points() const { return getPath(0); }
    void setPoints(Path points) { setPath(0, std::move(points)); }
    // Number of convex pieces the paths make.
    int pieceCount() const;

    template <class F> static void fields(F& f) {
        Collider2D::fields(f);
        f.template property<std::vector<Path>>("paths", &PolygonCollider2D::storedPaths,
                                               &PolygonCollider2D::setPaths);
    }

protected:
    std::string validateShape() const override;
    void buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const override;
    bool isSingleShape() const override { return false; }

private:
    const std::vector<Path>& storedPaths() const { return mPaths; }
    void ensureOutline() const;
    void ensurePieces() const;

    mutable std::vector<Path> mPaths;
    mutable bool mOutlineTried = false;
    mutable bool mPiecesValid = false;
    mutable std::vector<Path> mPieces;
    mutable std::string mPieceProblem;
};

} // namespace engine
