/*
 * Keeps a polygon's paths and the convex pieces made from them, both worked out lazily. The public
 * path getters go through ensureOutline, which may fill empty paths from one provider shared by
 * all instances. Shape requests go on through ensurePieces, which decomposes the paths once and
 * keeps the pieces and problem text until the paths change. Whatever changes mPaths must clear
 * mPiecesValid, and the setters then call shapeChanged.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/PolygonDecomposition.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PolygonCollider2D);

namespace {
PolygonCollider2D::OutlineProvider& provider() {
    static PolygonCollider2D::OutlineProvider p;
    return p;
}
} // namespace

void PolygonCollider2D::setOutlineProvider(OutlineProvider p) {
    provider() = std::move(p);
}

const PolygonCollider2D::OutlineProvider& PolygonCollider2D::outlineProvider() {
    return provider();
}

void PolygonCollider2D::ensureOutline() const {
    if (!mPaths.empty() || mOutlineTried || !gameObject())
        return;
    // Set before the provider is asked, so a collider makes one attempt even when it yields
    // nothing.
    mOutlineTried = true;
    if (provider()) {
        mPaths = provider()(*gameObject());
        mPiecesValid = false;
    }
}

int PolygonCollider2D::pathCount() const {
    ensureOutline();
    return static_cast<int>(mPaths.size());
}

const PolygonCollider2D::Path& PolygonCollider2D::getPath(int index) const {
    static const Path none;
    ensureOutline();
    if (index < 0 || index >= static_cast<int>(mPaths.size()))
        return none;
    return mPaths[static_cast<size_t>(index)];
}

void PolygonCollider2D::setPath(int index, Path points) {
    if (index < 0)
        return;
    // The outline is fetched first, so setting path 1 edits or extends a sprite's outline instead
    // of starting from an empty list.
    ensureOutline();
    // Setting path 2 of an empty list leaves paths 0 and 1 empty, and the decomposition reports
    // both as too short.
    if (static_cast<size_t>(index) >= mPaths.size())
        mPaths.resize(static_cast<size_t>(index) + 1);
    mPaths[static_cast<size_t>(index)] = std::move(points);
    mPiecesValid = false;
    shapeChanged();
}

const std::vector<PolygonCollider2D::Path>& PolygonCollider2D::paths() const {
    ensureOutline();
    return mPaths;
}

void PolygonCollider2D::setPaths(std::vector<Path> paths) {
    mPaths = std::move(paths);
    mPiecesValid = false;
    shapeChanged();
}

void PolygonCollider2D::ensurePieces() const {
    ensureOutline();
    if (mPiecesValid)
        return;
    mPiecesValid = true;
    auto result = PolygonDecomposition::decompose(mPaths, ColliderShape::MaxVertices);
    mPieces = std::move(result.pieces);
    mPieceProblem.clear();
    for (const auto& p : result.problems)
        mPieceProblem += (mPieceProblem.empty() ? "" : "; ") + p;
    if (mPaths.empty())
        mPieceProblem = "no path (fewer than three distinct points) and no sprite to outline";
    // A bad path is reported and left out; the collider itself is left out only when nothing remains.
    if (!mPieceProblem.empty() && !mPieces.empty())
        Log::warning("PolygonCollider2D on " + (gameObject() ? gameObject()->path() : std::string("?")) +
                     ": " + mPieceProblem + "; the rest of the polygon is used");
}

int PolygonCollider2D::pieceCount() const {
    ensurePieces();
    return static_cast<int>(mPieces.size());
}

std::string PolygonCollider2D::validateShape() const {
    ensurePieces();
    // Problems fail the shape only when no piece is left; a partly usable polygon passes.
    if (mPieces.empty())
        return mPieceProblem.empty() ? "no convex piece" : mPieceProblem;
    return {};
}

void PolygonCollider2D::buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const {
    ensurePieces();
    for (const Path& piece : mPieces) {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Polygon;
        s.count = static_cast<int>(piece.size());
        // The offset is added before toBody, so it turns and scales with the object. The
        // decomposition capped each piece at MaxVertices.
        for (size_t i = 0; i < piece.size(); ++i)
            s.vertices[i] = toBody.apply(piece[i] + offset());
        out.push_back(s);
    }
}

} // namespace engine
