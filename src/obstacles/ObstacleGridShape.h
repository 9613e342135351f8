#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Sprite.h"
#include "obstacles/ObstacleGrid.h"

// Splits a shape into two or four colour regions by one or two planes through its position.
class ObstacleGridColorPlane : public engine::Behaviour {
public:
    using Preset = ColorModel::Preset;

    engine::Ref<engine::Transform> mTransform;
    engine::Vec2 normal{1, 0};
    Preset color1 = Preset::None, color2 = Preset::None;
    bool useBothPlanes = false;
    engine::Vec2 normal2{0, 1};
    Preset color3 = Preset::None, color4 = Preset::None;

    template <class F> static void fields(F& f) {
        f("normal", &ObstacleGridColorPlane::normal);
        f("color1", &ObstacleGridColorPlane::color1);
        f("color2", &ObstacleGridColorPlane::color2);
        f("useBothPlanes", &ObstacleGridColorPlane::useBothPlanes);
        f("normal2", &ObstacleGridColorPlane::normal2);
        f("color3", &ObstacleGridColorPlane::color3);
        f("color4", &ObstacleGridColorPlane::color4);
    }

    void onFieldsLoaded() override;
    void awake() override { mTransform = transform(); }
    void applyToGrid(ObstacleGrid* grid);
};

// The base of the shapes that paint a pixel grid: each sits on an object below the grid, so designers
// move, turn, scale and animate shapes like any other part; every frame the grid asks each active
// shape to bring itself into grid-local space and to paint its cells.
class ObstacleGridShape : public engine::Behaviour {
public:
    using Preset = ColorModel::Preset;

    engine::Ref<engine::Transform> mTransform;
    engine::Ref<ObstacleGrid> grid;
    Preset colorType = Preset::Blue;
    engine::Ref<ObstacleGridColorPlane> colorPlanes;
    bool readFromMask = false;
    bool writeToMask = false;
    bool writeToColor = true;
    bool collidable = true;
    int sortingOrder = 0;

    template <class F> static void fields(F& f) {
        f("grid", &ObstacleGridShape::grid);
        f("colorType", &ObstacleGridShape::colorType);
        f("colorPlanes", &ObstacleGridShape::colorPlanes);
        f("readFromMask", &ObstacleGridShape::readFromMask);
        f("writeToMask", &ObstacleGridShape::writeToMask);
        f("writeToColor", &ObstacleGridShape::writeToColor);
        f("collidable", &ObstacleGridShape::collidable);
        f("sortingOrder", &ObstacleGridShape::sortingOrder);
    }

    void onFieldsLoaded() override;
    void awake() override { init(); }
    virtual void init() { mTransform = transform(); }
    virtual void setGrid(ObstacleGrid* newGrid) {
        if (!mTransform)
            mTransform = transform();
        grid = newGrid;
    }
    virtual void updateShape() {}
    virtual void render() {}
    virtual void prepareCursorColor();
    virtual void clearCursorColor();

protected:
    // The shape's world position in grid-local space.
    engine::Vec3 gridLocalPosition() const;
};

// A filled disc, or a ring when it has a stroke; half-widths come from tables of ten entries per cell
// of radius, rebuilt only when the scaled size or the cell size changes.
class ObstacleGridShapeCircle : public ObstacleGridShape {
public:
    float radius = 1.0f;
    float stroke = 0.0f;
    engine::Vec3 localPos;
    int cachedSteps = 0;
    float cachedRadius = 0.0f;
    float cachedStroke = 0.0f;
    float cachedHeight = 0.0f;
    std::vector<float> cachedWidthStepped;
    std::vector<float> cachedStrokeStepped;

    template <class F> static void fields(F& f) {
        ObstacleGridShape::fields(f);
        f("radius", &ObstacleGridShapeCircle::radius);
        f("stroke", &ObstacleGridShapeCircle::stroke);
    }

    void setGrid(ObstacleGrid* newGrid) override;
    void updateShape() override { localPos = gridLocalPosition(); }
    void render() override;
    void cacheSizes();
    float getWidth(float yOffset) const;
    float getStrokeWidth(float yOffset) const;

private:
    void paintRow(int row, float o, bool hollow);
};

// One cell, or a block of four.
class ObstacleGridShapeDot : public ObstacleGridShape {
public:
    engine::Vec3 localPos;
    bool doubleStuffed = false;
    bool useWorldSpace = false;

    template <class F> static void fields(F& f) {
        ObstacleGridShape::fields(f);
        f("doubleStuffed", &ObstacleGridShapeDot::doubleStuffed);
        f("useWorldSpace", &ObstacleGridShapeDot::useWorldSpace);
    }

    void updateShape() override { localPos = gridLocalPosition(); }
    void render() override;
};

// A row of points from start toward end, one per cell of length; the end itself is not painted.
class ObstacleGridShapeLine : public ObstacleGridShape {
public:
    engine::Vec2 start;
    engine::Vec2 end{1, 0};
    std::array<engine::Vec3, 2> worldCorners{};

    template <class F> static void fields(F& f) {
        ObstacleGridShape::fields(f);
        f("start", &ObstacleGridShapeLine::start);
        f("end", &ObstacleGridShapeLine::end);
    }

    void updateShape() override;
    void render() override;
};

// A rectangle at any rotation: axis-aligned ones paint as flat row spans, turned ones by a scan
// down from their top corner.
class ObstacleGridShapeRect : public ObstacleGridShape {
public:
    struct Edge {
        engine::Vec3 start, end;
        engine::Vec2 slope;
        float dx = 0.0f;
        void setup(engine::Vec3 newStart, engine::Vec3 newEnd);
        float getX(float atY) const;
        bool isFlat() const;
    };

    engine::Vec2 offset;
    engine::Vec2 size{1, 1};
    engine::Vec2 cachedOffset;
    engine::Vec2 cachedSize;
    std::array<engine::Vec2, 4> corners{};
    std::array<engine::Vec3, 4> worldCorners{};
    std::vector<Edge> edges;

    template <class F> static void fields(F& f) {
        ObstacleGridShape::fields(f);
        f("offset", &ObstacleGridShapeRect::offset);
        f("size", &ObstacleGridShapeRect::size);
    }

    void init() override;
    void updateShape() override;
    void render() override;
    void updateCorners(bool forced);
    void computeEdges();
    static bool CompareEdges(const Edge& a, const Edge& b);
    void renderFlat();
    void renderEdges(const Edge& e1, const Edge& e2, float h1, float h2, int yIndex);
    bool checkEdgeCover(float h1, float h2, int gridY, bool checkGreater) const;
};

// The opaque texels of a sprite, one cell each; it follows the shape's position but not its rotation
// or scale.
class ObstacleGridShapeSprite : public ObstacleGridShape {
public:
    engine::Vec2 offset;
    std::shared_ptr<engine::Sprite> sprite;
    std::vector<engine::Color> spriteColors;
    float alphaCutoff = 0.1f;
    int spriteW = 0;
    int spriteH = 0;

    template <class F> static void fields(F& f) {
        ObstacleGridShape::fields(f);
        f("offset", &ObstacleGridShapeSprite::offset);
        f("sprite", &ObstacleGridShapeSprite::sprite);
        f("alphaCutoff", &ObstacleGridShapeSprite::alphaCutoff);
    }

    void init() override;
    void render() override;
    void renderFlat();
};
