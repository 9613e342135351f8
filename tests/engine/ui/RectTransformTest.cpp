#include <gtest/gtest.h>

#include <vector>

#include "UITest.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class RectTransformTest : public uitest::UITest {
protected:
    // World corners as (xmin, ymin, xmax, ymax).
    static Vec4 extent(const RectTransform* rt) {
        Vec3 c[4];
        rt->getWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    static void expectExtent(const RectTransform* rt, Vec4 want, const std::string& what) {
        Vec4 got = extent(rt);
        EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
        EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleOnAnyScreen) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vec4 atReference; // screen pixels on a 1080 x 1920 screen
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, 50}, {540, 960, 740, 1060}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {50, 100, 1030, 1820}},
        {"top left", {0, 1}, {0, 1}, {0, 1}, {300, 200}, {20, -30}, {20, 1690, 320, 1890}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 10}, {0, 10, 1080, 160}},
        {"right half", {0.5f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0}, {540, 0, 1080, 1920}},
    };
    // A screen of half the reference scales everything by one half, so the layout is the same picture.
    for (float scale : {1.0f, 0.5f}) {
        Canvas::setScreenSize({1080.0f * scale, 1920.0f * scale});
        Canvas* canvas = makeCanvas();
        canvas->updateLayout();
        for (const Case& c : cases) {
            RectTransform* rt = makeRect(c.name, canvas->transform(), {}, {});
            rt->setAnchors(c.anchorMin, c.anchorMax);
            rt->setPivot(c.pivot);
            rt->setSizeDelta(c.sizeDelta);
            rt->setAnchoredPosition(c.anchoredPosition);
            expectExtent(rt, c.atReference * scale,
                         std::string(c.name) + " at scale " + std::to_string(scale));
        }
        destroyImmediate(canvas->gameObject());
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    Canvas* canvas = makeCanvas();
    RectTransform* panel = makeRect("Panel", canvas->transform(), {}, {400, 400});
    RectTransform* badge = makeRect("Badge", panel, {-10, -10}, {50, 50});
    badge->setAnchors({1, 1}, {1, 1});
    badge->setPivot({1, 1});
    badge->setAnchoredPosition({-10, -10});
    expectExtent(badge, {540 + 200 - 60, 960 + 200 - 60, 540 + 190, 960 + 190}, "before");

    panel->setSizeDelta({600, 600});
    expectExtent(badge, {540 + 300 - 60, 960 + 300 - 60, 540 + 290, 960 + 290}, "after");
    EXPECT_EQ(badge->anchoredPosition(), Vec2(-10, -10));
}

TEST_F(RectTransformTest, AMovedSubtreeTakesItsSizesFromItsNewParent) {
    Canvas* canvas = makeCanvas();
    RectTransform* small = makeRect("Small", canvas->transform(), {-300, 0}, {200, 200});
    RectTransform* large = makeRect("Large", canvas->transform(), {300, 0}, {400, 600});
    RectTransform* card = makeRect("Card", small, {}, {});
    card->setAnchors({0, 0}, {1, 1});
    card->setSizeDelta({-20, -20});
    RectTransform* label = makeRect("Label", card, {}, {});
    label->setAnchors({0, 0}, {1, 0.5f});
    label->setSizeDelta({0, 0});
    EXPECT_EQ(label->rect().size(), Vec2(180, 90));
    card->setParent(large, false);
    EXPECT_EQ(card->rect().size(), Vec2(380, 580));
    EXPECT_EQ(label->rect().size(), Vec2(380, 290));
    expectExtent(label, {540 + 300 - 190, 960 - 290, 540 + 300 + 190, 960}, "label in the large panel");
}

TEST_F(RectTransformTest, LocalPositionSetFromOutsideBecomesTheAnchoredPosition) {

    Canvas* canvas = makeCanvas();
    RectTransform* panel = makeRect("Panel", canvas->transform(), {}, {400, 400});
    RectTransform* child = makeRect("Child", panel, {}, {10, 10});
    child->setAnchors({1, 1}, {1, 1});
    // Tweens and game code move interface objects through the plain transform.
    child->setLocalPosition({0, 0, 5});
    EXPECT_EQ(child->anchoredPosition(), Vec2(-200, -200));
    EXPECT_EQ(child->localPosition().z, 5.0f);

    // From then on it keeps that offset from its anchor.
    panel->setSizeDelta({600, 600});
    EXPECT_EQ(child->localPosition(), Vec3(100, 100, 5));
}

TEST_F(RectTransformTest, AFrameLaysOutOnlyWhatChanged) {
    // Frames are not drawn here: drawing brings each drawn element in line on its own, which is counted.
    struct NoDrawing {
        NoDrawing() { RenderSystem::drawingEnabled = false; }
        ~NoDrawing() { RenderSystem::drawingEnabled = true; }
    } noDrawing;
    // A score label fitted to its text with a badge on its right edge, and a list of rows beside it.
    Canvas* canvas = makeCanvas();
    RectTransform* label = makeRect("Score", canvas->transform(), {}, {10, 10});
    label->setPivot({0, 0.5f});
    auto* text = label->gameObject()->addComponent<Text>();
    text->fontSize = 40;
    text->setText("12");
    label->gameObject()->addComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* badge = makeRect("Badge", label, {}, {20, 20});
    badge->setAnchors({1, 0.5f}, {1, 0.5f});
    badge->setAnchoredPosition({15, 0});
    RectTransform* list = makeRect("List", canvas->transform(), {0, -400}, {600, 600});
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(makeRect("Row", list, {0, 280.0f - 14.0f * static_cast<float>(i)}, {500, 12}));
    frames(2);

    const uint64_t still = LayoutPass::layoutCount();
    frames(5);
    EXPECT_EQ(LayoutPass::layoutCount(), still) << "nothing changed, nothing is laid out";

    // A longer score widens the label and its badge keeps to its edge; the rows are left alone.
    const float narrow = label->rect().width;
    text->setText("12345");
    frames(1);
    EXPECT_GT(label->rect().width, narrow);
    EXPECT_NEAR(badge->localPosition().x, label->rect().xMax() + 15.0f, 1e-3f);
    EXPECT_LT(LayoutPass::layoutCount() - still, 10u);

    // A row moved from outside (a tween) stays where it was put and keeps that offset from its anchors.
    rows[0]->setLocalPosition({30, 280, 0});
    frames(1);
    EXPECT_EQ(rows[0]->localPosition(), Vec3(30, 280, 0));
    rows[0]->setAnchors({0, 0.5f}, {0, 0.5f});
    EXPECT_EQ(rows[0]->localPosition(), Vec3(-270, 280, 0));

    // A row given to the label with its local values kept sits by the label's anchors at the next frame
    // (its position is read here without anything laying it out).
    RectTransform* moved = rows[1];
    moved->setParent(label, false);
    frames(1);
    const Rect in = label->rect();
    EXPECT_NEAR(moved->localPosition().x, in.xMin() + in.width * 0.5f, 1e-3f);
    EXPECT_NEAR(moved->localPosition().y, 266.0f, 1e-3f);
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsResizeAgainstTheParent) {
    Canvas* canvas = makeCanvas();
    RectTransform* panel = makeRect("Panel", canvas->transform(), {}, {400, 400});
    RectTransform* fill = makeRect("Fill", panel, {}, {});
    fill->setAnchors({0, 0}, {1, 1});
    fill->setOffsetMin({10, 20});
    fill->setOffsetMax({-30, -40});
    expectExtent(fill, {340 + 10, 760 + 20, 740 - 30, 1160 - 40}, "offsets");

    RectTransform* bar = makeRect("Bar", panel, {}, {});
    bar->setPivot({0.5f, 0.5f});
    bar->setInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 0, 120);
    bar->setInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 50, 100);
    expectExtent(bar, {390, 760, 490, 880}, "edge insets");
    bar->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 60);
    EXPECT_NEAR(bar->rect().height, 60.0f, 1e-4f);
}

TEST_F(RectTransformTest, ScreenPointsMapIntoRotatedAndScaledRectangles) {
    Canvas* canvas = makeCanvas();
    RectTransform* rt = makeRect("Card", canvas->transform(), {}, {200, 100});
    rt->setLocalEulerAngles({0, 0, 90});
    rt->setLocalScale({2, 2, 1});
    // Turned a quarter and doubled, the card covers 200 x 400 pixels around the centre.
    EXPECT_TRUE(rt->containsScreenPoint({540 + 90, 960 + 190}));
    EXPECT_FALSE(rt->containsScreenPoint({540 + 110, 960}));
    Vec2 local;
    ASSERT_TRUE(rt->screenPointToLocalPoint({540, 960 + 100}, local));
    EXPECT_NEAR(local.x, 50.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // Edge-on, nothing is hit.
    rt->setLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(rt->containsScreenPoint({540, 960}));
}

TEST_F(RectTransformTest, DocumentsAndCopiesKeepTheLayout) {
    Json doc = Json::parse(R"({
        "name": "Badge", "transformType": "RectTransform",
        "transform": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [80, 40],
                      "anchoredPosition": [-20, -10], "position": [0, 0, 3], "rotation": [0, 0, 0], "scale": [2, 2, 1]},
        "components": [{"type": "Image", "color": "#FF0000"}],
        "children": [{"name": "Label", "transformType": "RectTransform",
                      "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, -10]}}]
    })");
    LogCapture log;
    GameObject* tmpl = Templates::fromJson(doc, "templates/badge.json");
    EXPECT_EQ(log.count(LogLevel::Error), 0);

    Canvas* canvas = makeCanvas();
    RectTransform* panel = makeRect("Panel", canvas->transform(), {}, {400, 400});
    GameObject* copy = instantiate(tmpl, panel);
    auto* rt = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-20, -10));
    EXPECT_EQ(rt->localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(rt->localPosition().z, 3.0f);
    // Pivot at its top-right corner, 20 and 10 in from the panel's; the scale grows it from there.
    expectExtent(rt, {740 - 20 - 160, 1160 - 10 - 80, 740 - 20, 1160 - 10}, "copy");
    auto* label = dynamic_cast<RectTransform*>(rt->find("Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->rect().width, 70.0f, 1e-4f);
    EXPECT_EQ(copy->getComponent<Image>()->color, Color(1, 0, 0, 1));
}

TEST_F(RectTransformTest, InterfaceComponentsTakeOverAPlainTransformOnALiveObject) {
    Canvas* canvas = makeCanvas();
    GameObject* go = GameObject::create("Plain", canvas->transform());
    go->transform()->setLocalPosition({30, 40, 0});
    go->addComponent<Image>();
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->localPosition(), Vec3(30, 40, 0));
    EXPECT_EQ(rt->parent(), canvas->transform());
    // The player loop goes on with the new transform in place of the old one.
    frames(3);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(30, 40));
}

} // namespace
