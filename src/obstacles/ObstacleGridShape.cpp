/*
 * Paints simple shapes into the cells of a pixel grid. For most shapes updateShape stores the
 * geometry in grid-local space and render paints from those stored values, so updateShape has to
 * run first; the sprite shape instead reads its position while rendering. Every render puts its
 * painting between prepareCursorColor and clearCursorColor, because the write flags, the colour
 * and the colour planes are state held by the shared grid.
 */
#include "obstacles/ObstacleGridShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

ENGINE_REGISTER_COMPONENT(ObstacleGridColorPlane);
ENGINE_REGISTER_COMPONENT(ObstacleGridShape);
ENGINE_REGISTER_COMPONENT(ObstacleGridShapeCircle);
ENGINE_REGISTER_COMPONENT(ObstacleGridShapeDot);
ENGINE_REGISTER_COMPONENT(ObstacleGridShapeLine);
ENGINE_REGISTER_COMPONENT(ObstacleGridShapeRect);
ENGINE_REGISTER_COMPONENT(ObstacleGridShapeSprite);

using engine::Vec2;
using engine::Vec3;

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int nearestEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// A vector too short to have a usable direction becomes zero, which avoids dividing by almost
// nothing.
Vec3 unitOrZero(Vec3 v) {
    const float m = v.magnitude();
    return m < 1e-5f ? Vec3{} : v / m;
}

std::string where(const engine::Component* c) {
    return c->gameObject()->path() + " (" + c->typeName() + ")";
}

} // namespace

// ---- colour planes ----

void ObstacleGridColorPlane::onFieldsLoaded() {
    // One line per component, however many of its colours are out of range.
    bool logged = false;
    for (Preset* p : {&color1, &color2, &color3, &color4}) {
        // Once one clampCellPreset call has returned true, the remaining colours are clamped here
        // without another message.
        if (logged)
            *p = static_cast<Preset>(std::clamp(static_cast<int>(*p), 0, ObstacleGrid::kCellColors - 1));
        else
            logged = ObstacleGrid::clampCellPreset(*p, where(this));
    }
}

void ObstacleGridColorPlane::applyToGrid(ObstacleGrid* grid) {
    if (!mTransform)
        mTransform = transform();
    // Both planes pass through the object's current position and their normals are turned with it
    // on each call, so moving or rotating the object moves the colour boundary.
    const Vec3 pos = mTransform->position();
    const engine::Plane plane1(mTransform->transformDirection({normal.x, normal.y, 0.0f}), pos);
    if (useBothPlanes) {
        const engine::Plane plane2(mTransform->transformDirection({normal2.x, normal2.y, 0.0f}), pos);
        grid->setColorPlanes(plane1, color1, color2, plane2, color3, color4);
    } else {
        grid->setColorPlanes(plane1, color1, color2);
    }
}

// ---- base ----

void ObstacleGridShape::onFieldsLoaded() {
    ObstacleGrid::clampCellPreset(colorType, where(this));
}

// Needs a grid: callers test it first. The write flags are set for each shape, so nothing is
// inherited from the shape painted before.
void ObstacleGridShape::prepareCursorColor() {
    grid->setWriteParams(writeToMask, readFromMask, writeToColor, collidable);
    if (colorPlanes)
        colorPlanes->applyToGrid(grid.get());
    else
        grid->cursorColor = colorType;
}

void ObstacleGridShape::clearCursorColor() {
    // Planes would otherwise still be set on the grid when the next shape paints. A plain
    // cursorColor needs no clearing, since the next shape without planes overwrites it.
    if (colorPlanes)
        grid->clearColorPlanes();
}

Vec3 ObstacleGridShape::gridLocalPosition() const {
    // Without a grid the result is the origin. With one, mTransform must already be set, by init
    // or by setGrid.
    return grid ? grid->inverseTransformPoint(mTransform->position()) : Vec3{};
}

// ---- circle ----

void ObstacleGridShapeCircle::setGrid(ObstacleGrid* newGrid) {
    ObstacleGridShape::setGrid(newGrid);
    cacheSizes();
}

// Tabulates half-widths of the outer and inner circle against height, so that painting a row needs
// no trigonometry. Entry 10 * i + j stands for the height fraction b = (i + j / 10) / cachedSteps,
// and sin(acos(b)) is the half-width of a unit circle there. Radius 2 with worldSize 0.5 gives 4
// steps and 40 entries; entry 20 has b = 0.5 and holds about 1.73. Only the x scale counts, so an
// unevenly scaled object still paints a round shape.
void ObstacleGridShapeCircle::cacheSizes() {
    if (!grid)
        return;
    const float scale = mTransform->lossyScale().x;
    const float s = grid->worldSize;
    cachedRadius = radius * scale;
    cachedStroke = stroke * scale;
    cachedHeight = s;
    cachedSteps = s > 0.0f ? std::max(0, static_cast<int>(std::ceil(cachedRadius / s))) : 0;
    const int n = 10 * cachedSteps;
    cachedWidthStepped.assign(static_cast<size_t>(n), 0.0f);
    cachedStrokeStepped.assign(static_cast<size_t>(n), 0.0f);
    const float sub = 0.1f / static_cast<float>(std::max(cachedSteps, 1));
    for (int i = 0; i < cachedSteps; ++i) {
        float b = static_cast<float>(i) / static_cast<float>(cachedSteps);
        for (int j = 0; j < 10; ++j) {
            // Rounding builds up in b, and acos of a value above 1 is not a number, hence the cap.
            const float across = std::sin(std::acos(std::min(b, 1.0f)));
            cachedWidthStepped[static_cast<size_t>(10 * i + j)] = cachedRadius * across;
            cachedStrokeStepped[static_cast<size_t>(10 * i + j)] = (cachedRadius - cachedStroke) * across;
            b += sub;
        }
    }
}

// Looks up the outer half-width at a height above or below the centre. With radius 2 and 40
// entries, an offset of 1 gives y = 0.5, then 19.5, which rounds to entry 20, about 1.73. Heights
// beyond the radius give 0.
float ObstacleGridShapeCircle::getWidth(float yOffset) const {
    const int n = static_cast<int>(cachedWidthStepped.size());
    if (n == 0 || !(cachedRadius > 0.0f))
        return 0.0f;
    const float y = std::fabs(yOffset) / cachedRadius;
    if (y > 1.0f)
        return 0.0f;
    return cachedWidthStepped[static_cast<size_t>(
        std::clamp(nearestEven(y * static_cast<float>(n - 1)), 0, n - 1))];
}

float ObstacleGridShapeCircle::getStrokeWidth(float yOffset) const {
    const int n = static_cast<int>(cachedStrokeStepped.size());
    const float divisor = cachedRadius - cachedStroke;
    // The inner radius is zero when the stroke equals the radius; returning 0 then leaves no hole
    // and avoids a division by zero.
    if (n == 0 || divisor == 0.0f)
        return 0.0f;
    const float y = std::fabs(yOffset) / divisor;
    if (y > 1.0f)
        return 0.0f;
    return cachedStrokeStepped[static_cast<size_t>(
        std::clamp(nearestEven(y * static_cast<float>(n - 1)), 0, n - 1))];
}

void ObstacleGridShapeCircle::paintRow(int row, float o, bool hollow) {
    const float lx = localPos.x;
    const float w = getWidth(o);
    // Rows that cross the hole get two spans with a gap between them. Rows above the inner radius
    // lie wholly within the stroke and get one.
    if (hollow && o <= cachedRadius - cachedStroke) {
        const float h = getStrokeWidth(o);
        grid->setGridSpan(lx - w, lx - h, row);
        grid->setGridSpan(lx + h, lx + w, row);
    } else {
        grid->setGridSpan(lx - w, lx + w, row);
    }
}

void ObstacleGridShapeCircle::render() {
    if (!grid)
        return;
    prepareCursorColor();
    const float scale = mTransform->lossyScale().x;
    const float r = radius * scale, s = stroke * scale;
    const float cell = grid->worldSize;
    // A disc no larger than one cell in radius is painted as a single point, without using the
    // tables.
    if (r <= cell) {
        grid->setGridPoint(localPos.x, localPos.y);
    } else {
        // An animated scale changes the radius between frames, so the tables are compared with the
        // current sizes before they are used.
        if (!engine::Mathf::approximately(cachedHeight, cell) ||
            !engine::Mathf::approximately(cachedRadius, r) || !engine::Mathf::approximately(cachedStroke, s))
            cacheSizes();
        const float lx = localPos.x, ly = localPos.y;
        const int rc = grid->getGridPos(lx, ly).y;
        const int rt = grid->getGridPos(lx, ly + r).y;
        const int rb = grid->getGridPos(lx, ly - r).y;
        // The centre seldom falls exactly on a row's coordinate; e is that difference, and it
        // shifts the heights used for the table lookups.
        const float e = grid->getWorldCoordinate(0, rc).y - ly;
        // A stroke of zero, or one wider than the radius, paints a filled disc.
        const bool hollow = s > 0.0f && s <= r;
        float o = e;
        for (int row = rc; row <= rt; ++row) {
            paintRow(row, o, hollow);
            o += cell;
        }
        int k = 1;
        for (int row = rc - 1; row >= rb; --row, ++k)
            paintRow(row, std::fabs(e - static_cast<float>(k - 1) * cell), hollow);
    }
    clearCursorColor();
}

// ---- dot ----

void ObstacleGridShapeDot::render() {
    if (!grid)
        return;
    prepareCursorColor();
    if (!doubleStuffed) {
        grid->setGridPoint(localPos.x, localPos.y);
    } else {
        // The four points lie half a cell from the centre along each axis, so neighbours are one
        // cell apart and make a block of two by two.
        const float h = grid->worldSize * 0.5f;
        Vec3 right{1, 0, 0}, up{0, 1, 0};
        // With useWorldSpace set the block keeps to the grid's own axes. Otherwise it turns with
        // the object, and the axes are cut to unit length so that scale cannot spread the points.
        if (!useWorldSpace) {
            right = unitOrZero(grid->inverseTransformVector(mTransform->right()));
            up = unitOrZero(grid->inverseTransformVector(mTransform->up()));
        }
        for (const Vec3 p : {localPos + up * h + right * h, localPos + up * h - right * h,
                             localPos - up * h + right * h, localPos - up * h - right * h})
            grid->setGridPoint(p.x, p.y);
    }
    clearCursorColor();
}

// ---- line ----

void ObstacleGridShapeLine::updateShape() {
    if (!grid)
        return;
    worldCorners[0] = grid->inverseTransformPoint(mTransform->transformPoint({start.x, start.y, 0.0f}));
    worldCorners[1] = grid->inverseTransformPoint(mTransform->transformPoint({end.x, end.y, 0.0f}));
}

void ObstacleGridShapeLine::render() {
    if (!grid)
        return;
    prepareCursorColor();
    const Vec3 a = worldCorners[0];
    const Vec2 d{worldCorners[1].x - a.x, worldCorners[1].y - a.y};
    // A line of length 2 with worldSize 0.5 gives 4 points, at fractions 0, 0.25, 0.5 and 0.75. A
    // length of half a cell or less rounds to 0 and paints nothing.
    const int n = grid->worldSize > 0.0f ? nearestEven(d.magnitude() / grid->worldSize) : 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = Vec2{a.x, a.y} + d * (static_cast<float>(i) / static_cast<float>(n));
        grid->setGridPoint(p.x, p.y);
    }
    clearCursorColor();
}

// ---- rectangle ----

void ObstacleGridShapeRect::Edge::setup(Vec3 newStart, Vec3 newEnd) {
    // Puts the higher end first, or the left end if both are level. The scan relies on this:
    // slope.y is never positive, and walking down an edge leads from start to end.
    if (newStart.y > newEnd.y || (newStart.y == newEnd.y && newStart.x <= newEnd.x)) {
        start = newStart;
        end = newEnd;
    } else {
        start = newEnd;
        end = newStart;
    }
    slope = {end.x - start.x, end.y - start.y};
    dx = engine::Mathf::approximately(slope.y, 0.0f) ? 0.0f : slope.x / slope.y;
}

// Finds the x of the edge at a height, held to its end points outside its range. From (0, 4) to
// (2, 0) dx is -0.5, so height 3 gives d = -1 and x = 0.5. On an exactly level edge the two tests
// catch every height, so dx is not used.
float ObstacleGridShapeRect::Edge::getX(float atY) const {
    const float d = atY - start.y;
    if (d >= 0.0f)
        return start.x;
    if (d <= slope.y)
        return end.x;
    return start.x + d * dx;
}

bool ObstacleGridShapeRect::Edge::isFlat() const {
    // True for upright as well as level edges, since either one means that the rectangle is
    // aligned with the grid.
    return engine::Mathf::approximately(start.x, end.x) || engine::Mathf::approximately(start.y, end.y);
}

void ObstacleGridShapeRect::init() {
    ObstacleGridShape::init();
    edges.assign(4, Edge{});
    updateCorners(true);
}

void ObstacleGridShapeRect::updateCorners(bool forced) {
    if (!forced && offset.x == cachedOffset.x && offset.y == cachedOffset.y && size.x == cachedSize.x &&
        size.y == cachedSize.y)
        return;
    cachedOffset = offset;
    cachedSize = size;
    const float hx = size.x / 2.0f, hy = size.y / 2.0f;
    // The order is lower left, lower right, upper left, upper right. computeEdges pairs corners by
    // these indices, so a change here would turn sides into diagonals.
    corners[0] = {offset.x - hx, offset.y - hy};
    corners[1] = {offset.x + hx, offset.y - hy};
    corners[2] = {offset.x - hx, offset.y + hy};
    corners[3] = {offset.x + hx, offset.y + hy};
}

void ObstacleGridShapeRect::updateShape() {
    if (!grid)
        return;
    updateCorners(false);
    for (size_t i = 0; i < 4; ++i)
        worldCorners[i] =
            grid->inverseTransformPoint(mTransform->transformPoint({corners[i].x, corners[i].y, 0.0f}));
    computeEdges();
}

void ObstacleGridShapeRect::computeEdges() {
    if (edges.size() != 4)
        edges.assign(4, Edge{});
    edges[0].setup(worldCorners[0], worldCorners[1]);
    edges[1].setup(worldCorners[0], worldCorners[2]);
    edges[2].setup(worldCorners[1], worldCorners[3]);
    edges[3].setup(worldCorners[2], worldCorners[3]);
    // Sorting must follow every setup, because render and renderFlat pick edges by position. For a
    // turned rectangle the first two are the edges leaving the top corner, left one first, and the
    // other two follow in the order in which the scan takes them up.
    std::sort(edges.begin(), edges.end(), CompareEdges);
}

// Higher start first, then the end further left, then the higher end. The comparisons are exact
// because std::sort needs a consistent ordering, which a tolerance could break.
bool ObstacleGridShapeRect::CompareEdges(const Edge& a, const Edge& b) {
    if (a.start.y != b.start.y)
        return a.start.y > b.start.y;
    if (a.end.x != b.end.x)
        return a.end.x < b.end.x;
    return a.end.y > b.end.y;
}

void ObstacleGridShapeRect::renderEdges(const Edge& e1, const Edge& e2, float h1, float h2, int yIndex) {
    // A slanted edge crosses several cells within one row, so x is taken at both heights of the
    // band and the span runs between the extremes.
    const float xs[4] = {e1.getX(h1), e1.getX(h2), e2.getX(h1), e2.getX(h2)};
    grid->setGridSpan(*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4), yIndex);
}

// False only when gridY lies below both rows, or above both if checkGreater is set. With worldSize
// 0.5, heights 1 and 2 become rows 2 and 4, so row 1 fails the first test and passes the second.
bool ObstacleGridShapeRect::checkEdgeCover(float h1, float h2, int gridY, bool checkGreater) const {
    const int a = nearestEven(h1 / grid->worldSize), b = nearestEven(h2 / grid->worldSize);
    if (!checkGreater)
        return !(gridY < a && gridY < b);
    return !(gridY > a && gridY > b);
}

void ObstacleGridShapeRect::renderFlat() {
    // In an upright rectangle the sort gives left, top, right, bottom. Edge 1 therefore starts at
    // the upper left corner, and edge 2 supplies the right side's x and the bottom's y.
    const float x1 = edges[1].start.x, y1 = edges[1].start.y;
    const float x2 = edges[2].start.x, y2 = edges[2].end.y;
    const int bottom = grid->getGridPos(x2, y2).y, top = grid->getGridPos(x1, y1).y;
    for (int row = bottom; row <= top; ++row)
        grid->setGridSpan(std::min(x1, x2), std::max(x1, x2), row);
}

void ObstacleGridShapeRect::render() {
    if (!grid || edges.size() != 4)
        return;
    prepareCursorColor();
    if (edges[0].isFlat()) {
        renderFlat();
    } else {
        const float cell = grid->worldSize;
        int row = grid->getGridPos(edges[0].start.x, edges[0].start.y).y;
        float h1 = grid->getWorldCoordinate(0, row).y;
        // l and r are the two edges bounding the current row, and next is the first edge not yet
        // used. The scan starts at the top corner and paints the band from h1 to h1 + cell on each
        // pass.
        int l = 0, r = 1, next = 2, done = 0;
        bool last = false;
        // The grid's height limits the number of passes.
        while (done < grid->height) {
            renderEdges(edges[static_cast<size_t>(l)], edges[static_cast<size_t>(r)], h1, h1 + cell, row);
            if (last)
                break;
            const float nb = h1 - cell;
            bool ranOut = false;
            // An edge that ends above the next band is replaced by the next one in sorted order.
            // With cell 1, an edge ending at y = 0 is replaced when h1 is 0, because the next band
            // starts at -1.
            if (edges[static_cast<size_t>(l)].end.y > nb) {
                if (next <= 3)
                    l = next++;
                else
                    ranOut = true;
            }
            if (edges[static_cast<size_t>(r)].end.y > nb) {
                if (next <= 3)
                    r = next++;
                else
                    ranOut = true;
            }
            if (l > r)
                std::swap(l, r);
            // When both edges end above the next band, or none is left to take over, the scan is
            // nearly done: one more row is painted, unless h1 has already passed below the end of
            // edge l.
            if ((edges[static_cast<size_t>(l)].end.y > nb && edges[static_cast<size_t>(r)].end.y > nb) ||
                ranOut) {
                if (h1 < edges[static_cast<size_t>(l)].end.y)
                    break;
                last = true;
            }
            ++done;
            --row;
            h1 = nb;
        }
    }
    clearCursorColor();
}

// ---- sprite ----

void ObstacleGridShapeSprite::init() {
    ObstacleGridShape::init();
    if (!sprite)
        return;
    const engine::Texture& texture = sprite->texture();
    spriteW = texture.width();
    spriteH = texture.height();
    // The pixels are kept from this moment, so a sprite assigned later shows only after init runs
    // again. Without a sprite the size stays as it was, zero at first, and nothing is painted.
    spriteColors = texture.getPixels();
}

void ObstacleGridShapeSprite::render() {
    if (!grid)
        return;
    prepareCursorColor();
    renderFlat();
    clearCursorColor();
}

void ObstacleGridShapeSprite::renderFlat() {
    const Vec3 p = gridLocalPosition();
    const ObstacleGrid::GridPos c = grid->getGridPos(p.x, p.y);
    // The offset counts whole cells here, since it is added to cell coordinates.
    const int ox = nearestEven(offset.x), oy = nearestEven(offset.y);
    // Guards the indexing below when fewer pixels were delivered than the texture's size calls
    // for.
    if (static_cast<int>(spriteColors.size()) < spriteW * spriteH)
        return;
    for (int i = 0; i < spriteH; ++i)
        for (int j = 0; j < spriteW; ++j)
            if (spriteColors[static_cast<size_t>(i * spriteW + j)].a > alphaCutoff)
                grid->setGridPoint(ox + c.x + j - spriteW / 2, oy + c.y + i - spriteH / 2);
}
