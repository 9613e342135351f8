/*
 * Paints coloured cells and shows them through the vertex colours of a mesh. awake finds the mesh
 * and the shapes and fixes the size and centre offset; start then allocates the cells and builds
 * the quads. While the grid is enabled and in range, each late update drops the old colour planes,
 * runs the active shapes in list order and recolours the mesh. Writes are steered by state shared
 * on the grid: cursor colour, planes and write flags. Cells and quads share one row-by-row index,
 * so cell i owns vertices 4i to 4i + 3.
 */
#include "obstacles/ObstacleGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "obstacles/ObstacleGridShape.h"

ENGINE_REGISTER_COMPONENT(ObstacleGrid);

using engine::Vec3;
using Preset = ObstacleGrid::Preset;

namespace {

// Rounds to the nearest whole number, not to an even one; only ties go to the even neighbour, so
// 2.5 gives 2 and 3.5 gives 4.
int nearestEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

// Returns true when the preset had to be changed: -1 becomes 0 and 12 becomes 8.
bool ObstacleGrid::clampCellPreset(Preset& preset, const std::string& where) {
    const int v = static_cast<int>(preset);
    if (v >= 0 && v < kCellColors)
        return false;
    const int clamped = std::clamp(v, 0, kCellColors - 1);
    engine::Log::warning(where + ": cell colour " + std::to_string(v) +
                         " is not one of the nine grid colours; " + std::to_string(clamped) + " is used");
    preset = static_cast<Preset>(clamped);
    return true;
}

bool ObstacleGrid::SortShapesbyOrder(const ObstacleGridShape* a, const ObstacleGridShape* b) {
    return a->sortingOrder < b->sortingOrder;
}

// ---- life cycle ----

void ObstacleGrid::awake() {
    fillColor = {0.16f, 0.16f, 0.16f, 1.0f};
    mTransform = transform();
    meshFilter = getComponent<engine::MeshFilter>();
    meshRenderer = getComponent<engine::MeshRenderer>();
    if (meshRenderer) {
        meshRenderer->sortingOrder = sortingOrder;
        if (!sortingLayer.empty())
            meshRenderer->sortingLayerName = sortingLayer;
    }
    mMesh = meshFilter ? &meshFilter->mesh : nullptr;
    // No mesh has been built yet; with -1 the early return in generateMesh cannot apply, so the
    // first call builds.
    numQuads = -1;
    // A list filled in beforehand keeps its own order; the search and the sort run only when it is
    // empty.
    if (shapes.empty()) {
        std::vector<ObstacleGridShape*> found =
            gameObject()->getComponentsInChildren<ObstacleGridShape>(true);
        // Shapes paint in this order, so a higher sortingOrder covers a lower one. The stable sort
        // keeps shapes of equal order as they were found.
        std::stable_sort(found.begin(), found.end(), SortShapesbyOrder);
        for (ObstacleGridShape* shape : found) {
            shapes.emplace_back(shape);
            shape->setGrid(this);
        }
    }
    // A negative size would turn into a huge cell count once cast to size_t in generateColorGrid.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Whole-number halves: a width of 5 gives 2, so column 2 starts at local x = 0. generateMesh
    // halves the size the same way, which keeps the quads on their cells.
    halfOffset = {width / 2, height / 2};
}

void ObstacleGrid::start() {
    generateColorGrid();
    generateMesh();
}

void ObstacleGrid::onEnable() {
    ManagedUpdateController::RegisterLateUpdate(this);
}

void ObstacleGrid::onDisable() {
    ManagedUpdateController::UnregisterLateUpdate(this);
}

void ObstacleGrid::ManagedLateUpdate() {
    if (!inRange)
        return;
    // Planes set during the last pass must not colour this one; a shape that wants them has to set
    // them again.
    colorPlaneCount = 0;
    renderShapes();
}

void ObstacleGrid::setInRange() {
    inRange = true;
    if (meshRenderer)
        meshRenderer->setEnabled(true);
}

// Painting stops as well as drawing, but the cells keep their last contents, so getCollisionColor
// still answers from them.
void ObstacleGrid::setOutOfRange() {
    inRange = false;
    if (meshRenderer)
        meshRenderer->setEnabled(false);
}

// ---- coordinates ----

ObstacleGrid::GridPos ObstacleGrid::getGridPos(float x, float y) const {
    // Takes grid-local units, not world ones. floor keeps cells left of the centre apart from
    // those right of it: with worldSize 1 and an offset of 5, x = -0.5 gives column 4 and x = 0.5
    // gives column 5, where a plain cast would give 5 for both. The result may lie outside the
    // grid.
    return {static_cast<int>(std::floor(x / worldSize)) + halfOffset.x,
            static_cast<int>(std::floor(y / worldSize)) + halfOffset.y};
}

// The lower left corner of the cell in grid-local units, despite the name; getWorldPos applies the
// transform to it.
Vec3 ObstacleGrid::getWorldCoordinate(int c, int r) const {
    return {static_cast<float>(c - halfOffset.x) * worldSize,
            static_cast<float>(r - halfOffset.y) * worldSize, 0.0f};
}

Vec3 ObstacleGrid::getWorldPos(int c, int r) const {
    return mTransform->transformPoint(getWorldCoordinate(c, r));
}

Vec3 ObstacleGrid::inverseTransformPoint(Vec3 p) const {
    return mTransform->inverseTransformPoint(p);
}

Vec3 ObstacleGrid::inverseTransformVector(Vec3 v) const {
    return mTransform->inverseTransformVector(v);
}

// Cells outside the grid, and any cell asked for before the arrays exist, count as empty.
Preset ObstacleGrid::getCollisionColor(GridPos cell) const {
    if (!inside(cell.x, cell.y) || collisionGrid.empty())
        return Preset::None;
    return collisionGrid[static_cast<size_t>(cell.x + cell.y * width)];
}

// ---- writes ----

void ObstacleGrid::setWriteParams(bool writeMask, bool readMask, bool setColor, bool setCollide) {
    // The flags hold for later writes until the next call; the late update does not reset them.
    writeToMask = writeMask;
    readFromMask = readMask;
    writeToColor = setColor;
    writeToCollide = setCollide;
}

// Colour a goes to the side where the distance to the plane is zero or more, b to the other side.
void ObstacleGrid::setColorPlanes(const engine::Plane& plane, Preset a, Preset b) {
    colorPlane1 = plane;
    colorPlaneColor1a = a;
    colorPlaneColor1b = b;
    colorPlaneCount = 1;
}

// With two planes the number in a colour's name picks the side of plane1 and the letter the side
// of plane2: a1 is in front of both, b1 in front of plane1 only, a2 in front of plane2 only, b2
// behind both.
void ObstacleGrid::setColorPlanes(const engine::Plane& plane1, Preset a1, Preset b1,
                                  const engine::Plane& plane2, Preset a2, Preset b2) {
    colorPlane1 = plane1;
    colorPlaneColor1a = a1;
    colorPlaneColor1b = b1;
    colorPlane2 = plane2;
    colorPlaneColor2a = a2;
    colorPlaneColor2b = b2;
    colorPlaneCount = 2;
}

// Does no bounds check, so the caller must test the cell with inside first. The mask is read
// before it is written, and writing None clears a cell's mask.
void ObstacleGrid::assignGridColor(int column, int row, Preset preset) {
    const size_t i = static_cast<size_t>(column + row * width);
    if (readFromMask && !maskGrid[i])
        return;
    if (writeToMask)
        maskGrid[i] = preset != Preset::None;
    if (writeToColor)
        colorGrid[i] = preset;
    if (writeToCollide)
        collisionGrid[i] = preset;
}

// Must sort the sides just as the region lambda in setGridSpan does, or points and spans of one
// shape would be coloured differently.
Preset ObstacleGrid::planeColor(Vec3 world) const {
    const bool side1 = colorPlane1.getDistanceToPoint(world) >= 0.0f;
    if (colorPlaneCount < 2)
        return side1 ? colorPlaneColor1a : colorPlaneColor1b;
    const bool side2 = colorPlane2.getDistanceToPoint(world) >= 0.0f;
    if (side2)
        return side1 ? colorPlaneColor1a : colorPlaneColor2a;
    return side1 ? colorPlaneColor1b : colorPlaneColor2b;
}

void ObstacleGrid::setGridPointSingleColor(float x, float y) {
    const GridPos p = getGridPos(x, y);
    if (inside(p.x, p.y))
        assignGridColor(p.x, p.y, cursorColor);
}

void ObstacleGrid::setGridPoint(float x, float y) {
    if (colorPlaneCount == 0) {
        setGridPointSingleColor(x, y);
        return;
    }
    const GridPos p = getGridPos(x, y);
    setGridPoint(p.x, p.y);
}

void ObstacleGrid::setGridPoint(int column, int row) {
    if (!inside(column, row))
        return;
    // The planes are tested at the cell's lower left corner in world space, so the planes must be
    // given in world space too.
    assignGridColor(column, row, colorPlaneCount == 0 ? cursorColor : planeColor(getWorldPos(column, row)));
}

// Both ends are included, and the row comes from first alone. Columns are clipped to the grid:
// with a width of 10, a span from -3 to 4 paints cells 0 to 4.
void ObstacleGrid::setColoredSpan(GridPos first, GridPos last, Preset preset) {
    const int row = first.y;
    if (last.x < first.x || row < 0 || row >= height)
        return;
    const int from = std::max(first.x, 0);
    const int to = std::min(last.x, width - 1);
    if (to < from)
        return;
    const size_t base = static_cast<size_t>(row * width);
    // One write loop chosen from the flags, rather than testing them per cell.
    if (readFromMask) {
        if (!writeToColor)
            return;
        for (int c = from; c <= to; ++c) {
            const size_t i = base + static_cast<size_t>(c);
            // Cells whose mask is clear keep their colours, which confines the span to what was
            // masked earlier.
            if (!maskGrid[i])
                continue;
            colorGrid[i] = preset;
            if (writeToCollide)
                collisionGrid[i] = preset;
        }
        return;
    }
    if (writeToMask && writeToColor && writeToCollide) {
        for (int c = from; c <= to; ++c) {
            const size_t i = base + static_cast<size_t>(c);
            maskGrid[i] = preset != Preset::None;
            colorGrid[i] = preset;
            collisionGrid[i] = preset;
        }
    } else if (writeToMask && !writeToColor) {
        // Marks a stencil without showing anything: None clears the mask and other presets set it,
        // for later writes that read it.
        for (int c = from; c <= to; ++c)
            maskGrid[base + static_cast<size_t>(c)] = preset != Preset::None;
    } else if (writeToColor) {
        // std::fill stops before its end iterator, hence the + 1 to include the last cell.
        std::fill(colorGrid.begin() + static_cast<long>(base + from),
                  colorGrid.begin() + static_cast<long>(base + to + 1), preset);
        if (writeToCollide && !writeToMask)
            std::fill(collisionGrid.begin() + static_cast<long>(base + from),
                      collisionGrid.begin() + static_cast<long>(base + to + 1), preset);
    }
}

void ObstacleGrid::setGridSpanSingleColor(float xMin, float xMax, int row) {
    const float x1 = xMin / worldSize, x2 = xMax / worldSize;
    int first, last;
    bool lastIncluded = false;
    switch (roundStyle) {
    // With worldSize 1, an offset of 5 and a span from 1.2 to 3.7, Round paints columns 6 to 8,
    // whose centres lie in the span; CeilFloor paints only column 7, the one wholly covered; Floor
    // paints 6 to 8, each column the span touches.
    case RoundStyle::Round:
        first = nearestEven(x1) + halfOffset.x;
        last = nearestEven(x2) + halfOffset.x;
        break;
    case RoundStyle::CeilFloor:
        first = static_cast<int>(std::ceil(x1)) + halfOffset.x;
        last = static_cast<int>(std::floor(x2)) + halfOffset.x;
        break;
    case RoundStyle::Floor:
    default:
        first = static_cast<int>(std::floor(x1)) + halfOffset.x;
        last = static_cast<int>(std::floor(x2)) + halfOffset.x;
        // Floor's last column is the one that holds xMax, so it is painted too; in the other
        // styles last marks the end and is left out.
        lastIncluded = true;
        break;
    }
    if (row < 0 || row >= height || last < 0 || first >= width)
        return;
    first = std::max(first, 0);
    last = std::min(last, width - 1);
    if (!lastIncluded)
        --last;
    if (last < first)
        return;
    setColoredSpan({first, row}, {last, row}, cursorColor);
}

// Colours the cells f to l of one row on both sides of a plane, given its distances d0 at f and d1
// at l.
void ObstacleGrid::splitSpan(int row, int f, int l, float d0, float d1, Preset a, Preset b) {
    if (d0 >= 0.0f && d1 >= 0.0f) {
        setColoredSpan({f, row}, {l, row}, a);
    } else if (!(d0 > 0.0f) && !(d1 > 0.0f)) {
        // An end lying exactly on the plane joins the side of the other end. Past this test the
        // distances have strictly opposite signs, so d0 - d1 below cannot be zero.
        setColoredSpan({f, row}, {l, row}, b);
    } else {
        // The share of the span before the crossing. With f = 2, l = 8, d0 = 1 and d1 = -1, t is
        // 0.5 and k is 5.
        const float t = std::clamp(d0 / (d0 - d1), 0.0f, 1.0f);
        const int k = f + static_cast<int>(static_cast<float>(l - f) * t);
        // Both writes include cell k, so the second one decides its colour: in the example cells 2
        // to 4 get a and 5 to 8 get b.
        setColoredSpan({f, row}, {k, row}, d0 >= 0.0f ? a : b);
        setColoredSpan({k, row}, {l, row}, d0 >= 0.0f ? b : a);
    }
}

void ObstacleGrid::setGridSpan(float xMin, float xMax, int row) {
    if (colorPlaneCount == 0) {
        setGridSpanSingleColor(xMin, xMax, row);
        return;
    }
    if (colorPlaneCount != 1 && colorPlaneCount != 2) {
        engine::Log::error("ERROR - trying to render sliced sprite with no planes???");
        return;
    }
    const float x1 = xMin / worldSize, x2 = xMax / worldSize;
    int f, l;
    switch (roundStyle) {
    case RoundStyle::Round:
        f = nearestEven(x1) + halfOffset.x;
        l = nearestEven(x2) + halfOffset.x;
        break;
    case RoundStyle::CeilFloor:
        f = static_cast<int>(std::ceil(x1)) + halfOffset.x;
        l = static_cast<int>(std::floor(x2)) + halfOffset.x;
        break;
    case RoundStyle::Floor:
    default:
        f = static_cast<int>(std::floor(x1)) + halfOffset.x;
        l = static_cast<int>(std::floor(x2)) + halfOffset.x;
        break;
    }
    if (row < 0 || row >= height || l < 0 || f >= width)
        return;
    f = std::max(f, 0);
    l = std::min(l, width - 1);
    if (l < f)
        return;
    // Distance to a plane changes linearly along a row, so measuring both ends is enough to find
    // the crossing without testing each cell.
    const Vec3 p0 = getWorldPos(f, row), p1 = getWorldPos(l, row);
    const float a0 = colorPlane1.getDistanceToPoint(p0), a1 = colorPlane1.getDistanceToPoint(p1);
    if (colorPlaneCount == 1) {
        splitSpan(row, f, l, a0, a1, colorPlaneColor1a, colorPlaneColor1b);
        return;
    }
    const float b0 = colorPlane2.getDistanceToPoint(p0), b1 = colorPlane2.getDistanceToPoint(p1);
    // Plane 1 does not cut the span here, so only plane 2 can split it, between the two colours of
    // that side.
    if (a0 >= 0.0f && a1 >= 0.0f) {
        splitSpan(row, f, l, b0, b1, colorPlaneColor1a, colorPlaneColor1b);
        return;
    }
    if (!(a0 > 0.0f) && !(a1 > 0.0f)) {
        splitSpan(row, f, l, b0, b1, colorPlaneColor2a, colorPlaneColor2b);
        return;
    }
    // Plane 1 cuts the span, with strictly opposite signs at its ends, so the division is sound;
    // k1 is the cell where its side changes.
    const float t1 = std::clamp(a0 / (a0 - a1), 0.0f, 1.0f);
    const int k1 = f + static_cast<int>(static_cast<float>(l - f) * t1);
    const bool start1 = a0 >= 0.0f;
    if (b0 >= 0.0f && b1 >= 0.0f) {
        setColoredSpan({f, row}, {k1, row}, start1 ? colorPlaneColor1a : colorPlaneColor2a);
        setColoredSpan({k1, row}, {l, row}, start1 ? colorPlaneColor2a : colorPlaneColor1a);
        return;
    }
    if (!(b0 > 0.0f) && !(b1 > 0.0f)) {
        setColoredSpan({f, row}, {k1, row}, start1 ? colorPlaneColor1b : colorPlaneColor2b);
        setColoredSpan({k1, row}, {l, row}, start1 ? colorPlaneColor2b : colorPlaneColor1b);
        return;
    }
    const float t2 = std::clamp(b0 / (b0 - b1), 0.0f, 1.0f);
    const int k2 = f + static_cast<int>(static_cast<float>(l - f) * t2);
    const bool start2 = b0 >= 0.0f;
    // Gives the colour for a pair of sides, true meaning in front of the plane.
    auto region = [this](bool s1, bool s2) {
        if (s2)
            return s1 ? colorPlaneColor1a : colorPlaneColor2a;
        return s1 ? colorPlaneColor1b : colorPlaneColor2b;
    };
    // Both planes cut the span, giving up to three pieces. With f = 0, l = 8, a0 = 1, a1 = -3, b0
    // = 1 and b1 = -1, k1 is 2 and k2 is 4: cells 0 and 1 get 1a, 2 and 3 get 2a, 4 to 8 get 2b.
    const bool plane2First = t2 < t1;
    const int kFirst = plane2First ? k2 : k1;
    const int kSecond = plane2First ? k1 : k2;
    setColoredSpan({f, row}, {kFirst, row}, region(start1, start2));
    // Between the crossings only the plane crossed first has changed sides. When both fall in one
    // cell there is no middle piece.
    if (kFirst != kSecond)
        setColoredSpan({kFirst, row}, {kSecond, row},
                       plane2First ? region(start1, !start2) : region(!start1, start2));
    setColoredSpan({kSecond, row}, {l, row}, region(!start1, !start2));
}

// Clears the mask as well, whatever the preset, and ignores the write flags.
void ObstacleGrid::fillColors(Preset preset) {
    std::fill(maskGrid.begin(), maskGrid.end(), false);
    std::fill(colorGrid.begin(), colorGrid.end(), preset);
    std::fill(collisionGrid.begin(), collisionGrid.end(), preset);
}

// ---- cells and mesh ----

void ObstacleGrid::generateColorGrid() {
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    maskGrid.assign(cells, false);
    colorGrid.assign(cells, Preset::None);
    collisionGrid.assign(cells, Preset::None);
    fillColors(Preset::None);
    activeColors.fill(engine::Color{});
}

void ObstacleGrid::generateMesh() {
    if (!mMesh && meshFilter)
        mMesh = &meshFilter->mesh;
    // Vertices that already match the last build are kept; renderGrid changes only their colours.
    if (!mMesh || (numQuads >= 0 && mMesh->vertexCount() == 4 * numQuads))
        return;
    const int quads = width * height;
    // Each cell has four vertices of its own, so neighbours can differ in colour without blending:
    // 10 by 10 cells need 400 vertices and 600 indices.
    if (verts.empty() || numQuads != quads) {
        numQuads = quads;
        const size_t v = static_cast<size_t>(quads) * 4;
        verts.assign(v, Vec3{});
        norms.assign(v, Vec3{});
        uvs.assign(v, engine::Vec2{});
        colors.assign(v, engine::Color{});
        tris.assign(static_cast<size_t>(quads) * 6, 0);
    }
    const float s = worldSize, sx = vertexSpacing.x, sy = vertexSpacing.y;
    const int w2 = width / 2, h2 = height / 2;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int q = r * width + c;
            const size_t v = static_cast<size_t>(q) * 4;
            const size_t t = static_cast<size_t>(q) * 6;
            // vertexSpacing is a share of a cell added on each side: at 0.1 a quad is 1.2 cells
            // wide and overlaps its neighbours, while a negative value leaves gaps.
            const float left = (static_cast<float>(c - w2) - sx) * s,
                        right = (static_cast<float>(c + 1 - w2) + sx) * s;
            const float bottom = (static_cast<float>(r - h2) - sy) * s,
                        top = (static_cast<float>(r + 1 - h2) + sy) * s;
            verts[v] = {left, bottom, 0.0f};
            verts[v + 1] = {left, top, 0.0f};
            verts[v + 2] = {right, bottom, 0.0f};
            verts[v + 3] = {right, top, 0.0f};
            const int vi = static_cast<int>(v);
            // Both triangles run the same way round, clockwise with x to the right and y up, so
            // they face the same side.
            tris[t] = vi;
            tris[t + 1] = vi + 1;
            tris[t + 2] = vi + 2;
            tris[t + 3] = vi + 1;
            tris[t + 4] = vi + 3;
            tris[t + 5] = vi + 2;
            for (size_t k = 0; k < 4; ++k) {
                colors[v + k] = fillColor;
                norms[v + k] = {0.0f, 0.0f, -1.0f};
            }
            uvs[v] = {0, 0};
            uvs[v + 1] = {0, 1};
            uvs[v + 2] = {1, 0};
            uvs[v + 3] = {1, 1};
        }
    }
    mMesh->clear();
    mMesh->vertices = verts;
    mMesh->normals = norms;
    mMesh->colors = colors;
    mMesh->triangles = tris;
    mMesh->uv = uvs;
}

void ObstacleGrid::renderShapes() {
    // The update is registered in onEnable and could run before start has made the cells; shapes
    // must not paint into empty arrays.
    if (colorGrid.empty() && width * height > 0)
        return;
    // Without the clearing, paint and mask from earlier frames stay until something overwrites
    // them.
    if (clearGridEachFrame)
        fillColors(Preset::None);
    for (auto& shape : shapes) {
        if (!shape || !shape->gameObject()->activeInHierarchy() || !shape->enabled())
            continue;
        // The shape updates itself before it paints; later shapes in the list write over earlier
        // ones.
        shape->updateShape();
        shape->render();
    }
    renderGrid();
}

void ObstacleGrid::updateColors() {
    activeColors[0] = fillColor;
    for (int i = 1; i < kCellColors; ++i)
        activeColors[static_cast<size_t>(i)] = ColorModel::getColor(static_cast<Preset>(i), false);
    if (colorOverrides.empty())
        return;
    // Four overrides recolour presets 1 to 4 and leave the empty cells' fillColor alone. Any other
    // number starts at preset 0, so five entries replace 0 to 4; entries beyond the ninth are
    // ignored.
    const size_t shift = colorOverrides.size() == 4 ? 1 : 0;
    for (size_t i = 0; i < colorOverrides.size() && i + shift < activeColors.size(); ++i)
        activeColors[i + shift] = colorOverrides[i];
}

void ObstacleGrid::renderGrid() {
    updateColors();
    const size_t cells = colorGrid.size();
    // Happens when generateMesh found no mesh and so never sized the vertex colours.
    if (colors.size() < cells * 4)
        return;
    for (size_t i = 0; i < cells; ++i) {
        // assignGridColor stores a preset unchecked, so it is clamped here before it indexes the
        // nine colours.
        const int preset = std::clamp(static_cast<int>(colorGrid[i]), 0, kCellColors - 1);
        const engine::Color c = activeColors[static_cast<size_t>(preset)];
        const size_t v = i * 4;
        colors[v] = colors[v + 1] = colors[v + 2] = colors[v + 3] = c;
    }
    if (mMesh)
        mMesh->colors = colors;
}
