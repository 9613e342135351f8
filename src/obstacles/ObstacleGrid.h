/*
 * Lets shapes paint into a grid of cells and keeps the arrays behind the picture and the
 * collisions. Painting works like a pen: the cursor colour, planes and write flags are set first,
 * and the point and span calls then follow them. Float coordinates are in grid-local units, while
 * integers are columns and rows counted from the lower left. The arrays are sized by width and
 * height at start, and each cell's index depends on width, so neither may change afterwards.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Vec2.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/IRangeControl.h"

class ObstacleGridShape;

// A pixel-grid obstacle: a rectangle of square cells, each holding one colour preset. Every frame, in
// the after-frame pass, it clears the cells, lets its shapes paint them and shows the result as a mesh
// of coloured quads; the grid collider tests the ball against the cells' collision colours.
class ObstacleGrid : public engine::Behaviour, public IRangeControl, public IManagedLateUpdate {
public:
    // How the ends of a float span are turned into columns.
    enum class RoundStyle : int32_t { Round = 0, Floor = 1, CeilFloor = 2 };
    struct GridPos {
        int x = 0;
        int y = 0;
    };
    using Preset = ColorModel::Preset;
    // Presets 0 (None) to 8 (Grey) are the colours a cell can hold.
    static constexpr int kCellColors = 9;

    engine::Ref<engine::Transform> mTransform;
    engine::Ref<engine::MeshFilter> meshFilter;
    // Points into meshFilter, which owns the mesh; null when the object has no mesh filter.
    engine::Mesh* mMesh = nullptr;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    // Side length of a cell in grid-local units; coordinates are divided by it, so it must not be
    // 0.
    float worldSize = 1.0f;
    int width = 10;
    int height = 10;
    // Extra reach of each quad beyond its cell on both axes, in cells.
    engine::Vec2 vertexSpacing;
    // The column and row whose lower left corner is the local origin.
    GridPos halfOffset;
    int sortingOrder = 0;
    std::string sortingLayer;
    // Quads in the last mesh build, -1 before the first.
    int numQuads = -1;
    std::vector<engine::Vec3> verts;
    std::vector<engine::Vec3> norms;
    std::vector<engine::Vec2> uvs;
    // Kept after the mesh is built, because renderGrid refills it and hands it over whole each
    // pass.
    std::vector<engine::Color> colors;
    std::vector<int32_t> tris;
    // The stencil: one flag per cell, at column + row * width like the two grids below.
    std::vector<bool> maskGrid;
    std::vector<Preset> colorGrid;
    // Kept apart from colorGrid so that a write can show a colour without making it collide.
    std::vector<Preset> collisionGrid;
    // The colour shown for each preset, indexed by its number and worked out again on each
    // renderGrid.
    std::array<engine::Color, kCellColors> activeColors{};
    bool clearGridEachFrame = true;
    engine::Color fillColor{0.16f, 0.16f, 0.16f, 1.0f};
    // Replaces palette colours for this grid; exactly four entries start at preset 1, other counts
    // at preset 0.
    std::vector<engine::Color> colorOverrides;
    // Painting order, the last on top; filled from the children in awake if left empty.
    std::vector<engine::Ref<ObstacleGridShape>> shapes;
    bool inRange = true;
    Preset cursorColor = Preset::None;
    // 0 paints with cursorColor; 1 or 2 pick the colour by the side of that many planes.
    int colorPlaneCount = 0;
    engine::Plane colorPlane1, colorPlane2;
    // In front of plane 1. With two planes a and b tell the sides of plane 2; with one plane b is
    // the colour behind it.
    Preset colorPlaneColor1a = Preset::None, colorPlaneColor1b = Preset::None;
    Preset colorPlaneColor2a = Preset::None, colorPlaneColor2b = Preset::None;
    bool readFromMask = false;
    bool writeToMask = false;
    bool writeToColor = true;
    bool writeToCollide = true;
    RoundStyle roundStyle = RoundStyle::Floor;

    template <class F> static void fields(F& f) {
        f("worldSize", &ObstacleGrid::worldSize);
        f("width", &ObstacleGrid::width);
        f("height", &ObstacleGrid::height);
        f("vertexSpacing", &ObstacleGrid::vertexSpacing);
        f("sortingOrder", &ObstacleGrid::sortingOrder);
        f("sortingLayer", &ObstacleGrid::sortingLayer);
        f("clearGridEachFrame", &ObstacleGrid::clearGridEachFrame);
        f("colorOverrides", &ObstacleGrid::colorOverrides);
        f("shapes", &ObstacleGrid::shapes);
        f("roundStyle", &ObstacleGrid::roundStyle);
    }

    // A preset outside the nine cell colours is clamped into them, with one log line naming where.
    static bool clampCellPreset(Preset& preset, const std::string& where);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void ManagedLateUpdate() override;

    GridPos getGridPos(float x, float y) const;
    engine::Vec3 getWorldCoordinate(int c, int r) const;
    engine::Vec3 getWorldPos(int c, int r) const;
    engine::Vec3 inverseTransformPoint(engine::Vec3 p) const;
    engine::Vec3 inverseTransformVector(engine::Vec3 v) const;
    Preset getCollisionColor(GridPos cell) const;
    void setCursorColor(Preset preset) { cursorColor = preset; }
    void setWriteParams(bool writeMask, bool readMask, bool setColor, bool setCollide);
    void setColorPlanes(const engine::Plane& plane, Preset a, Preset b);
    void setColorPlanes(const engine::Plane& plane1, Preset a1, Preset b1, const engine::Plane& plane2,
                        Preset a2, Preset b2);
    void clearColorPlanes() { colorPlaneCount = 0; }
    void assignGridColor(int column, int row, Preset preset);
    void setGridPointSingleColor(float x, float y);
    void setGridPoint(float x, float y);
    void setGridPoint(int column, int row);
    void setGridSpanSingleColor(float xMin, float xMax, int row);
    void setGridSpan(float xMin, float xMax, int row);
    void setColoredSpan(GridPos first, GridPos last, Preset preset);
    void fillColors(Preset preset);
    void generateColorGrid();
    void generateMesh();
    void renderShapes();
    void renderGrid();
    void updateColors();
    void setInRange() override;
    void setOutOfRange() override;
    static bool SortShapesbyOrder(const ObstacleGridShape* a, const ObstacleGridShape* b);

private:
    // Guards the index: without it a column of -1 would land in the row below.
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < width && r < height; }
    Preset planeColor(engine::Vec3 world) const;
    void splitSpan(int row, int f, int l, float d0, float d1, Preset a, Preset b);
};
