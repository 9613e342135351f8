/*
 * Checks that meshes and lines appear on screen in the right place and colour. Objects are built
 * from a JSON template or directly in code, a frame is run, and single pixels are read at world
 * positions. A black pixel means that nothing was drawn there. Later changes to colours, tint or
 * position need another frame before they can be read.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Templates.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using rendertest::near;

namespace {

class MeshAndLineTest : public rendertest::RenderTest {};

TEST_F(MeshAndLineTest, MeshesShowTheirVertexColours) {
    // Two unit quads side by side, each a single colour, and a gradient quad below.
    Json doc = Json::parse(R"({"name": "grid", "components": [
        {"type": "MeshFilter", "mesh": {
            "vertices": [[-2,0,0],[-1,0,0],[-1,1,0],[-2,1,0], [1,0,0],[2,0,0],[2,1,0],[1,1,0],
                         [-2,-3,0],[2,-3,0],[2,-1,0],[-2,-1,0]],
            "colors": ["#FF0000","#FF0000","#FF0000","#FF0000", "#0000FF","#0000FF","#0000FF","#0000FF",
                       "#FF0000","#0000FF","#0000FF","#FF0000"],
            "triangles": [0,1,2, 0,2,3, 4,5,6, 4,6,7, 8,9,10, 8,10,11]}},
        {"type": "MeshRenderer"}]})");
    GameObject* grid = instantiate(Templates::fromJson(doc, "grid"));
    frames(1);
    EXPECT_TRUE(near(pixelAt({-1.5f, 0.5f, 0}), Color::red()));
    EXPECT_TRUE(near(pixelAt({1.5f, 0.5f, 0}), Color::blue()));
    // The quads end at x = -1 and begin again at x = 1, so the background shows between them.
    EXPECT_TRUE(near(pixelAt({0, 0.5f, 0}), Color::black()));
    EXPECT_TRUE(near(pixelAt({0, -2, 0}), {0.5f, 0, 0.5f}, 0.05f)) << "colours blend across a triangle";
    // This point is 0.1 of 4 units from the red side, so the colour is about 0.975 red and 0.025
    // blue, inside the tolerance.
    EXPECT_TRUE(near(pixelAt({-1.9f, -2, 0}), Color::red(), 0.06f));

    // Colours change without rebuilding the geometry, and the renderer's tint multiplies them.
    Mesh& mesh = grid->getComponent<MeshFilter>()->mesh;
    // Vertices 0 to 3 belong to the left quad, so the right one stays blue for the tint check.
    for (int i = 0; i < 4; ++i)
        mesh.colors[static_cast<size_t>(i)] = Color::green();
    grid->getComponent<MeshRenderer>()->color = {1, 1, 1, 1};
    frames(1);
    EXPECT_TRUE(near(pixelAt({-1.5f, 0.5f, 0}), Color::green()));
    grid->getComponent<MeshRenderer>()->color = {0.5f, 0.5f, 0.5f, 1};
    frames(1);
    EXPECT_TRUE(near(pixelAt({1.5f, 0.5f, 0}), {0, 0, 0.5f}));
}

TEST_F(MeshAndLineTest, TrianglesThatNameMissingVerticesAreSkipped) {
    auto* go = GameObject::create("m");
    auto* f = go->addComponent<MeshFilter>();
    go->addComponent<MeshRenderer>();
    f->mesh.setVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}});
    // With three vertices the valid indices are 0 to 2. The first triangle is drawn, the second
    // names 7 and the third names -1, and neither may spoil the first.
    f->mesh.setTriangles({0, 1, 2, 0, 7, 2, -1, 0, 1});
    frames(1);
    EXPECT_TRUE(near(pixelAt({0.5f, -0.5f, 0}), Color::white()));
}

TEST_F(MeshAndLineTest, LinesRunThroughTheirPointsBlendingTheirColours) {
    auto* line = GameObject::create("line")->addComponent<LineRenderer>();
    line->setPositions({{-3, 0, 0}, {3, 0, 0}});
    // A width of 0.2 reaches 0.1 to either side, so the sample at y = 0.3 is clear of the line.
    line->startWidth = line->endWidth = 0.2f;
    line->startColor = Color::red();
    line->endColor = Color::blue();
    frames(1);
    EXPECT_TRUE(near(pixelAt({-2.9f, 0, 0}), Color::red(), 0.05f));
    EXPECT_TRUE(near(pixelAt({2.9f, 0, 0}), Color::blue(), 0.05f));
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), {0.5f, 0, 0.5f}, 0.05f));
    EXPECT_TRUE(near(pixelAt({0, 0.3f, 0}), Color::black()));
    // In local space the points follow the object.
    line->useWorldSpace = false;
    // The points still say y = 0; the object's position lifts the line to y = 2, and its old place
    // must be empty.
    line->transform()->setPosition({0, 2, 0});
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 2, 0}), {0.5f, 0, 0.5f}, 0.05f));
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::black()));
}

} // namespace
