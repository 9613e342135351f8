/*
 * Drives the grid that obstacle shapes are painted into, from the arithmetic of single cells up to
 * whole frames. World positions become columns and rows through the cell size and halfOffset;
 * shapes paint cells, and a span can write the colour, collision and mask arrays. The mesh takes
 * its vertex colours from the painted cells, while the collider compares a ball with the collision
 * array. Shape tests call setGrid and render themselves instead of waiting for a frame; the last
 * test relies on real frames.
 */
#include <cmath>

#include "engine/core/Templates.h"
#include "engine/render/Texture.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/ObstacleGrid.h"
#include "obstacles/ObstacleGridCollider.h"
#include "obstacles/ObstacleGridShape.h"

namespace obstacletest {
namespace {

using Style = ObstacleGrid::RoundStyle;

class GridTest : public ObstacleTest {
protected:
    // A grid of w x h cells of size s at the origin, its cells made, not yet framed.
    ObstacleGrid* makeGrid(int w, int h, float s = 1.0f, engine::GameObject** out = nullptr) {
        engine::GameObject* go = engine::GameObject::create("grid");
        // The object stays inactive while components and sizes are set, so that whatever runs on
        // activation already sees the final width, height and cell size.
        go->setActive(false);
        go->addComponent<engine::MeshFilter>();
        go->addComponent<engine::MeshRenderer>();
        auto* grid = go->addComponent<ObstacleGrid>();
        grid->width = w;
        grid->height = h;
        grid->worldSize = s;
        if (out)
            *out = go;
        go->setActive(true);
        grid->generateColorGrid();
        grid->generateMesh();
        return grid;
    }
    static Preset at(const ObstacleGrid* g, int c, int r) {
        // Cells are stored row by row: column 1 of row 2 in a grid 5 wide is index 1 + 2 * 5 = 11.
        // Callers keep c and r inside the grid.
        return g->colorGrid[static_cast<size_t>(c + r * g->width)];
    }
    // The painted columns of a row, as a string of '.' and the preset number.
    static std::string row(const ObstacleGrid* g, int r) {
        std::string s;
        for (int c = 0; c < g->width; ++c) {
            const Preset p = at(g, c, r);
            // One character a cell works for preset numbers up to 9; in the rows expected below
            // Blue is 1, Gold 2, Pink 3 and Purple 4.
            s += p == Preset::None ? '.' : static_cast<char>('0' + static_cast<int>(p));
        }
        return s;
    }
};

TEST_F(GridTest, HalfOffsetAndCellLookup) {
    ObstacleGrid* g = makeGrid(5, 4);
    EXPECT_EQ(g->halfOffset.x, 2);
    EXPECT_EQ(g->halfOffset.y, 2);
    EXPECT_EQ(g->getGridPos(0, 0).x, 2);
    EXPECT_EQ(g->getGridPos(0, 0).y, 2);
    // A point just left of the origin belongs to the cell before it; rounding -0.01 toward zero
    // would give 2 again.
    EXPECT_EQ(g->getGridPos(-0.01f, 0).x, 1);
    EXPECT_EQ(g->getCollisionColor({-1, 0}), Preset::None);
    // Column 5 must be refused by its column number, since 5 + 0 * 5 is a valid index, that of the
    // first cell of row 1.
    EXPECT_EQ(g->getCollisionColor({5, 0}), Preset::None);
}

// Floor paints through the end's column, while the other two stop before it: 0.2 to 1.7 is columns
// 0 and 1 with Floor, 0 up to 2 with Round, and 1 up to 1, so nothing, with CeilFloor. Round takes
// halves to the even number, so 0.5 to 2.5 becomes 0 up to 2. An end of 9 is cut to the last
// column, 5, which only Floor then paints.
TEST_F(GridTest, SpanRounding) {
    struct Case {
        Style style;
        float from, to;
        std::string painted;
    } cases[] = {
        {Style::Floor, 0.2f, 1.7f, "11...."},     {Style::Round, 0.2f, 1.7f, "11...."},
        {Style::CeilFloor, 0.2f, 1.7f, "......"}, {Style::Round, 0.5f, 2.5f, "11...."},
        {Style::Floor, 3.5f, 9.0f, "...111"},     {Style::Round, 3.5f, 9.0f, "....1."},
        {Style::CeilFloor, 3.5f, 9.0f, "....1."},
    };
    for (const Case& c : cases) {
        ObstacleGrid* g = makeGrid(6, 1);
        g->halfOffset = {0, 0};
        g->roundStyle = c.style;
        g->cursorColor = Preset::Blue;
        g->setGridSpan(c.from, c.to, 0);
        EXPECT_EQ(row(g, 0), c.painted) << static_cast<int>(c.style) << " " << c.from << ".." << c.to;
    }
}

// Collision is written only together with colour: the rows with color off and collide on leave
// both clear. Reading the mask limits writing to cells already masked, so cell 1 stays untouched
// in the last row although the other flags are on.
TEST_F(GridTest, SpanWriteFlags) {
    struct Case {
        bool readMask, writeMask, color, collide;
        bool maskSet, colorSet, collideSet; // on a cell whose mask was clear
    } cases[] = {
        {false, true, true, true, true, true, true},     {false, true, true, false, false, true, false},
        {false, true, false, true, true, false, false},  {false, false, true, true, false, true, true},
        {false, false, true, false, false, true, false}, {false, false, false, true, false, false, false},
        {true, true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        ObstacleGrid* g = makeGrid(4, 1);
        g->maskGrid[0] = true; // cell 0's mask is set, the others' clear
        // The argument order differs from the struct: write mask first, then read mask.
        g->setWriteParams(c.writeMask, c.readMask, c.color, c.collide);
        g->setColoredSpan({0, 0}, {3, 0}, Preset::Gold);
        EXPECT_EQ(g->maskGrid[1], c.maskSet);
        EXPECT_EQ(g->colorGrid[1] == Preset::Gold, c.colorSet);
        EXPECT_EQ(g->collisionGrid[1] == Preset::Gold, c.collideSet);
        if (c.readMask) {
            EXPECT_EQ(g->colorGrid[0], Preset::Gold) << "reading the mask paints masked cells";
            EXPECT_EQ(g->collisionGrid[0], Preset::Gold);
        }
    }
}

TEST_F(GridTest, OnePlaneSplitsASpan) {
    ObstacleGrid* g = makeGrid(8, 1);
    g->halfOffset = {0, 0};
    // Positive side left of x = 3.5.
    g->setColorPlanes(engine::Plane({-1, 0, 0}, Vec3{3.5f, 0, 0}), Preset::Blue, Preset::Pink);
    g->setGridSpan(0.0f, 7.0f, 0);
    EXPECT_EQ(row(g, 0), "11133333");
}

TEST_F(GridTest, TwoPlanesPaintFourRegions) {
    ObstacleGrid* g = makeGrid(8, 2);
    g->halfOffset = {0, 0};
    const engine::Plane vertical({-1, 0, 0}, Vec3{3.5f, 0, 0});
    const engine::Plane horizontal({0, -1, 0}, Vec3{0, 0.5f, 0});
    // The first pair of colours is for the vertical plane's positive side, the second pair for its
    // negative side. Within a pair, row 0 takes the first colour and row 1 the second, so row 0
    // reads Blue then Pink and row 1 Gold then Purple.
    g->setColorPlanes(vertical, Preset::Blue, Preset::Gold, horizontal, Preset::Pink, Preset::Purple);
    g->setGridSpan(0.0f, 7.0f, 0);
    g->setGridSpan(0.0f, 7.0f, 1);
    EXPECT_EQ(row(g, 0), "11133333");
    EXPECT_EQ(row(g, 1), "22244444");
}

TEST_F(GridTest, CircleRingKeepsItsCentreRowGap) {
    engine::GameObject* go = nullptr;
    ObstacleGrid* g = makeGrid(21, 21, 1.0f, &go);
    engine::GameObject* shapeGo = child(go, "ring");
    auto* ring = shapeGo->addComponent<ObstacleGridShapeCircle>();
    ring->radius = 8.0f;
    ring->stroke = 2.0f;
    ring->setGrid(g);
    ring->updateShape();
    ring->render();
    const std::string centre = row(g, 10);
    EXPECT_EQ(centre[10], '.') << centre;
    EXPECT_EQ(centre[3], '1') << centre;
    EXPECT_EQ(centre[17], '1') << centre;

    // Stroke and radius change without another updateShape, so render has to read them itself. The
    // cells are cleared before each new render, or the earlier paint would still count.
    ring->stroke = 0.0f;
    g->fillColors(Preset::None);
    ring->render();
    EXPECT_EQ(row(g, 10)[10], '1') << "no stroke: a filled disc";

    ring->radius = 0.8f;
    g->fillColors(Preset::None);
    ring->render();
    int painted = 0;
    for (Preset p : g->colorGrid)
        painted += p != Preset::None;
    EXPECT_EQ(painted, 1) << "at most a cell of radius paints the cell under its centre";
}

TEST_F(GridTest, LinePaintsOnePointPerCellOfLength) {
    struct Case {
        float length;
        int points;
        // cells painted; 3.5 cells of length give 4 points, two of them in the first cell
    } cases[] = {{3.0f, 3}, {2.5f, 2}, {3.5f, 3}, {0.4f, 0}};
    // The number of points is the length rounded with halves to even: 2.5 gives 2, 3.5 gives 4 and
    // 0.4 gives none. The expected value counts cells, so 3.5 comes out as 3.
    for (const Case& c : cases) {
        engine::GameObject* go = nullptr;
        ObstacleGrid* g = makeGrid(10, 1, 1.0f, &go);
        g->halfOffset = {0, 0};
        auto* line = child(go, "line")->addComponent<ObstacleGridShapeLine>();
        line->start = {0.0f, 0.5f};
        line->end = {c.length, 0.5f};
        line->setGrid(g);
        line->updateShape();
        line->render();
        int painted = 0;
        for (Preset p : g->colorGrid)
            painted += p != Preset::None;
        EXPECT_EQ(painted, c.points) << c.length;
        if (c.length == 3.0f) {
            EXPECT_EQ(row(g, 0), "111.......");
        }
    }
}

TEST_F(GridTest, SpritePutsItsFirstTexelAtTheCellMinusHalfItsSize) {
    engine::GameObject* go = nullptr;
    ObstacleGrid* g = makeGrid(11, 11, 1.0f, &go);
    std::vector<uint8_t> rgba(5 * 3 * 4, 255);
    // Texel (1, 0) at exactly the cutoff's alpha stays unpainted; the texels' memory runs from the top row.
    rgba[(2 * 5 + 1) * 4 + 3] = static_cast<uint8_t>(0.1f * 255.0f);
    engine::GameObject* shapeGo = child(go, "sprite");
    shapeGo->setActive(false);
    auto* shape = shapeGo->addComponent<ObstacleGridShapeSprite>();
    auto texture = std::make_shared<engine::Texture>(5, 3, rgba);
    shape->sprite = engine::Sprite::create(texture);
    // Read back from the texture, because the stored 25 / 255 is not exactly 0.1 and the check
    // below needs equality.
    shape->alphaCutoff = texture->getPixel(1, 0).a;
    shapeGo->setActive(true);
    shape->setGrid(g);
    shape->render();
    // The shape sits at cell (5, 5): texel (0, 0) lands on (3, 4).
    EXPECT_EQ(at(g, 3, 4), Preset::Blue);
    EXPECT_EQ(at(g, 4, 4), Preset::None) << "alpha equal to the cutoff";
    EXPECT_EQ(at(g, 7, 6), Preset::Blue);
    EXPECT_EQ(at(g, 8, 6), Preset::None);
}

TEST_F(GridTest, RectanglesFlatAndTurned) {
    engine::GameObject* go = nullptr;
    ObstacleGrid* g = makeGrid(12, 12, 1.0f, &go);
    engine::GameObject* shapeGo = child(go, "rect");
    auto* rect = shapeGo->addComponent<ObstacleGridShapeRect>();
    rect->size = {4, 2};
    rect->setGrid(g);
    rect->updateShape();
    rect->render();
    int painted = 0;
    for (Preset p : g->colorGrid)
        painted += p != Preset::None;
    // Around cell 6, the width from -2 to 2 covers columns 4 to 8 and the height from -1 to 1
    // covers rows 5 to 7: 5 * 3 = 15.
    EXPECT_EQ(painted, 15) << "Floor spans include the column of the right edge";

    g->fillColors(Preset::None);
    shapeGo->transform()->setEulerAngles({0, 0, 45});
    // The edges are derived from the transform, so turning the object needs another updateShape
    // before render.
    rect->updateShape();
    EXPECT_FALSE(rect->edges[0].isFlat());
    rect->render();
    EXPECT_EQ(at(g, 6, 6), Preset::Blue) << "the centre is covered";
    EXPECT_EQ(at(g, 0, 0), Preset::None);
}

TEST_F(GridTest, ColourOverridesAndTheFill) {
    ObstacleGrid* g = makeGrid(2, 1);
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    // With exactly four overrides entry 0 stays the fill and they begin at entry 1. With three,
    // they begin at entry 0, so blue, the third, ends up in entry 2.
    g->colorOverrides = {red, green, blue, white};
    g->updateColors();
    EXPECT_EQ(g->activeColors[1], red) << "four overrides replace the play colours";
    EXPECT_EQ(g->activeColors[0], g->fillColor);
    g->colorOverrides = {red, green, blue};
    g->updateColors();
    EXPECT_EQ(g->activeColors[0], red) << "any other count starts at the fill";
    EXPECT_EQ(g->activeColors[2], blue);
}

TEST_F(GridTest, ColliderCoversEveryCellOfAnOddGridAndTestsFourProbes) {
    engine::GameObject* go = nullptr;
    ObstacleGrid* g = makeGrid(5, 3, 1.0f, &go);
    auto* collider = go->addComponent<ObstacleGridCollider>();
    auto* box = go->getComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FLOAT_EQ(box->size().x, 5.0f);
    // The cells run from -2 to 3 across and -1 to 2 up: the box is centred on them.
    EXPECT_FLOAT_EQ(box->offset().x, 0.5f);
    EXPECT_FLOAT_EQ(box->offset().y, 0.5f);

    // A finer grid, so that the ball's four probes fall in four cells.
    g = makeGrid(21, 21, 0.1f, &go);
    collider = go->addComponent<ObstacleGridCollider>();
    auto* game = engine::GameObject::create("game")->addComponent<RecordingGame>();
    ColorBall* ball = makeBall(Preset::Blue);
    ball->transform()->setPosition({0.05f, 0.05f, 0});
    frames(1);
    // The collider took the (absent) game controller at its first frame.
    collider->gameDelegate = game;
    const float r = ball->getSize();
    ASSERT_GT(r, 0.0f);
    // Left probe in a pink cell, right probe in a kill cell, the others in the ball's colour or empty.
    g->fillColors(Preset::None);
    const Vec3 p = ball->getPosition();
    auto cell = [g](float x, float y) { return g->getGridPos(x, y); };
    const auto left = cell(p.x - r, p.y), right = cell(p.x + r, p.y), down = cell(p.x, p.y - r);
    // The collider has to read the collision array, the only one written here. The Blue cell below
    // matches the ball and the one above is empty, so neither adds a hit.
    g->collisionGrid[static_cast<size_t>(left.x + left.y * g->width)] = Preset::Pink;
    g->collisionGrid[static_cast<size_t>(right.x + right.y * g->width)] = Preset::Kill;
    g->collisionGrid[static_cast<size_t>(down.x + down.y * g->width)] = Preset::Blue;
    collider->onTriggerStay2D(ball->getComponent<engine::Collider2D>());
    ASSERT_EQ(game->hits.size(), 2u) << "two mismatching probes, two hits";
    EXPECT_FALSE(game->hits[0].kill) << "a kill cell is an ordinary obstacle hit";
    EXPECT_FALSE(game->hits[1].kill);
}

TEST_F(GridTest, OutOfPaletteCellPresetsAreClampedAtLoad) {
    const engine::Json doc = engine::Json::parse(R"({
        "name": "g",
        "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "ObstacleGrid"}],
        "children": [{"name": "s", "components": [{"type": "ObstacleGridShapeDot", "colorType": 12},
                                                   {"type": "ObstacleGridColorPlane", "color1": 3, "color2": 11,
                                                    "color3": 14}]}]
    })");
    // The loaded template is checked without instantiating it, so the clamping has to happen
    // during loading: 12, 11 and 14 become Grey while 3 stays Pink.
    engine::GameObject* root = engine::Templates::fromJson(doc, "test-grid");
    ASSERT_NE(root, nullptr);
    auto* dot = root->getComponentInChildren<ObstacleGridShapeDot>(true);
    auto* plane = root->getComponentInChildren<ObstacleGridColorPlane>(true);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->colorType, Preset::Grey);
    EXPECT_EQ(plane->color1, Preset::Pink);
    EXPECT_EQ(plane->color2, Preset::Grey);
    EXPECT_EQ(plane->color3, Preset::Grey);
}

TEST_F(GridTest, FramePaintsShapesIntoTheMeshOnlyInRange) {
    engine::GameObject* go = nullptr;
    ObstacleGrid* g = makeGrid(4, 4, 1.0f, &go);
    // This dot arrives after the grid's first activation, and the list is emptied before the
    // object is switched on again, so a second gathering would show up as an entry.
    child(go, "dot")->addComponent<ObstacleGridShapeDot>();
    go->setActive(false);
    g->shapes.clear();
    go->setActive(true);
    frames(2);
    ASSERT_EQ(g->shapes.size(), 0u) << "shapes are gathered once, on creation";
    engine::GameObject* go2 = nullptr;
    ObstacleGrid* g2 = nullptr;
    {
        engine::GameObject* root = engine::GameObject::create("grid2");
        root->setActive(false);
        root->addComponent<engine::MeshFilter>();
        root->addComponent<engine::MeshRenderer>();
        g2 = root->addComponent<ObstacleGrid>();
        g2->width = g2->height = 4;
        // Here the dot is already a child at the first activation, so the grid finds it.
        child(root, "dot")->addComponent<ObstacleGridShapeDot>();
        root->setActive(true);
        go2 = root;
    }
    frames(2);
    ASSERT_EQ(g2->shapes.size(), 1u);
    const engine::Mesh& mesh = go2->getComponent<engine::MeshFilter>()->mesh;
    ASSERT_EQ(mesh.vertexCount(), 64);
    // Four vertices a cell and 16 cells make 64. The dot at the origin falls in cell (2, 2), whose
    // vertices start at (2 + 2 * 4) * 4 = 40.
    const size_t cell = static_cast<size_t>(2 + 2 * 4) * 4;
    EXPECT_EQ(mesh.colors[cell], ColorModel::getColor(Preset::Blue, false));
    g2->setOutOfRange();
    // The dot now belongs to cell (0, 0), so a repaint would take Blue away from cell (2, 2).
    g2->shapes[0]->gameObject()->transform()->setLocalPosition({-1.5f, -1.5f, 0});
    frames(1);
    EXPECT_EQ(mesh.colors[cell], ColorModel::getColor(Preset::Blue, false))
        << "out of range nothing repaints";
}

} // namespace
} // namespace obstacletest
