/*
 * Checks the positions and sizes that layout groups and fitters give to rectangles, against
 * numbers worked out by hand. A test builds a panel with children that ask for certain sizes, runs
 * a frame so that the pending layout is applied, and compares each child's place measured from its
 * parent's top-left corner. Changes only mark a layout as out of date and the work is done once in
 * the frame, so a check needs a frame after the change. Later tests combine groups with fitters,
 * where sizes flow up from the children and space is then shared out downward.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITest.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// A child's place in its parent, from the parent's top-left corner (y downward), as a layout states it.
struct Placed {
    // In the parent's units, with top growing downward, while the rectangles themselves have y
    // growing upward.
    float left, top, width, height;
};

// A rect is measured from its own pivot and localPosition from the parent's, so the child's edges
// are shifted by its position before the parent's edge is taken off. A 200 x 100 child at (-90,
// 220) in a 400 x 600 parent, both with centred pivots, gives left = -90 - 100 + 200 = 10 and top
// = 300 - (220 + 50) = 30. The parent has to be a RectTransform, since the cast is used unchecked.
Placed placed(const RectTransform* child) {
    auto* parent = RectTransform::cast(child->parent());
    Rect pr = parent->rect();
    Rect r = child->rect();
    Vec3 p = child->localPosition();
    return {p.x + r.xMin() - pr.xMin(), pr.yMax() - (p.y + r.yMax()), r.width, r.height};
}

void expectPlaced(const RectTransform* child, Placed want, const std::string& what) {
    // Brings a pending layout up to date before the place is read.
    child->ensureLayout();
    Placed got = placed(child);
    EXPECT_NEAR(got.left, want.left, 1e-3f) << what << " left";
    EXPECT_NEAR(got.top, want.top, 1e-3f) << what << " top";
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what << " width";
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what << " height";
}

class LayoutGroupTest : public uitest::UITest {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        UITest::SetUp();
        canvas = makeCanvas();
    }

    // A panel 400 x 600 with children asking for the given sizes.
    RectTransform* panel(Vec2 size = {400, 600}) { return makeRect("Panel", canvas->transform(), {}, size); }

    // The preferred size is what a group reads when it sizes its children; own is the rectangle's
    // size, which counts when it does not. The fields are written directly, which is enough before
    // the first frame. Later changes go through setters such as setPreferredHeight, which mark the
    // layout.
    RectTransform* child(RectTransform* parent, const std::string& name, Vec2 preferred,
                         Vec2 own = {50, 60}) {
        RectTransform* rt = makeRect(name, parent, {}, own);
        auto* e = rt->gameObject()->addComponent<LayoutElement>();
        e->preferredWidth = preferred.x;
        e->preferredHeight = preferred.y;
        return rt;
    }
};

TEST_F(LayoutGroupTest, VerticalGroupsStackChildrenInSiblingOrder) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        bool control;
        bool expand;
        Placed want[3];
    };
    // The padding leaves 370 x 530 inside the panel, and the children with two gaps take 100 + 50
    // + 80 + 10 = 240 in height. Centred, the block starts at 30 + (530 - 240) / 2 = 175.
    // Expanded, the 290 left over gives each child a third more height. Aligned right and not
    // sized, a child 50 wide starts at 400 - 20 - 50 = 330.
    const Case cases[] = {
        {"upper left, sized by the children",
         TextAnchor::UpperLeft,
         true,
         false,
         {{10, 30, 200, 100}, {10, 135, 300, 50}, {10, 190, 100, 80}}},
        {"middle centre: the block and each child centred",
         TextAnchor::MiddleCenter,
         true,
         false,
         {{95, 175, 200, 100}, {45, 280, 300, 50}, {145, 335, 100, 80}}},
        {"expanded: the space left shared out",
         TextAnchor::UpperLeft,
         true,
         true,
         {{10, 30, 370, 100 + 290.0f / 3},
          {10, 135 + 290.0f / 3, 370, 50 + 290.0f / 3},
          {10, 190 + 580.0f / 3, 370, 80 + 290.0f / 3}}},
        {"not sized: children keep their own size and are placed",
         TextAnchor::UpperRight,
         false,
         false,
         {{330, 30, 50, 60}, {330, 95, 50, 60}, {330, 160, 50, 60}}},
    };
    for (const Case& c : cases) {
        RectTransform* p = panel();
        auto* g = p->gameObject()->addComponent<VerticalLayoutGroup>();
        // The order is left, right, top, bottom: the first case starts at 10, 30, and the expanded
        // width is 400 - 10 - 20.
        g->padding = {10, 20, 30, 40};
        g->spacing = 5;
        g->childAlignment = c.alignment;
        g->childControlWidth = g->childControlHeight = c.control;
        g->childForceExpandWidth = g->childForceExpandHeight = c.expand;
        RectTransform* kids[3] = {child(p, "A", {200, 100}), child(p, "B", {300, 50}),
                                  child(p, "C", {100, 80})};
        frames(1);
        for (int i = 0; i < 3; ++i)
            expectPlaced(kids[i], c.want[i], std::string(c.name) + " child " + std::to_string(i));
        // Padding, the children's heights (their own when not sized) and two gaps.
        EXPECT_NEAR(g->layoutPreferred(1), 70 + (c.control ? 230 : 180) + 10, 1e-4f) << c.name;
        // Each case gets a panel of its own, so no setting carries over.
        destroyImmediate(p->gameObject());
    }
}

TEST_F(LayoutGroupTest, HorizontalGroupsGoFromMinimumTowardsPreferredAsSpaceAllows) {
    RectTransform* p = panel({300, 100});
    auto* g = p->gameObject()->addComponent<HorizontalLayoutGroup>();
    g->spacing = 10;
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    RectTransform* a = child(p, "A", {200, 40});
    RectTransform* b = child(p, "B", {200, 40});
    a->gameObject()->getComponent<LayoutElement>()->minWidth = 100;
    b->gameObject()->getComponent<LayoutElement>()->minWidth = 50;
    frames(1);
    // Minimums 150 + 10, preferred 400 + 10: 300 is (300 - 160) / 250 of the way.
    float t = 140.0f / 250.0f;
    // With t = 0.56, A gets 156 and B 134, and with the gap of 10 they fill the 300 exactly. Both
    // go the same fraction of the way from minimum to preferred, not the same number of units.
    float wa = 100 + 100 * t, wb = 50 + 150 * t;
    expectPlaced(a, {0, 0, wa, 40}, "A");
    expectPlaced(b, {wa + 10, 0, wb, 40}, "B");

    g->reverseArrangement = true;
    // Writing the field does not mark the group by itself, so the test does it; otherwise the
    // frame would have no reason to lay it out again.
    g->setDirty();
    frames(1);
    expectPlaced(b, {0, 0, wb, 40}, "reversed B");
}

// A child switched off, moved in sibling order, resized or added marks the group, which follows.
TEST_F(LayoutGroupTest, GroupsFollowChildrenSwitchedOffReorderedResizedAndAdded) {
    RectTransform* p = panel();
    auto* g = p->gameObject()->addComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    g->spacing = 10;
    RectTransform* a = child(p, "A", {100, 100});
    RectTransform* b = child(p, "B", {100, 50});
    RectTransform* c = child(p, "C", {100, 80});
    frames(1);
    // A's 100 and B's 50 with a gap after each put C at 170.
    expectPlaced(c, {0, 170, 400, 80}, "at first");

    struct Step {
        const char* name;
        std::function<void()> change;
        RectTransform* probe;
        float top, height;
    };
    // The steps build on each other, so their order matters. Once C is first, A starts at 80 + 10
    // = 90; with C cut to 20 it starts at 30; with the new row of 5 and its gap in front it starts
    // at 45.
    const Step steps[] = {
        {"B switched off", [&] { b->gameObject()->setActive(false); }, c, 110, 80},
        {"B back on", [&] { b->gameObject()->setActive(true); }, c, 170, 80},
        {"C moved first", [&] { c->setAsFirstSibling(); }, a, 90, 100},
        {"C resized", [&] { c->gameObject()->getComponent<LayoutElement>()->setPreferredHeight(20); }, a, 30,
         100},
        {"B ignored", [&] { b->gameObject()->getComponent<LayoutElement>()->setIgnoreLayout(true); }, a, 30,
         100},
        {"a row added first",
         [&] {
             child(p, "D", {100, 5})->setAsFirstSibling();
         },
         a, 45, 100},
        {"the new row destroyed", [&] { destroyImmediate(p->find("D")->gameObject()); }, a, 30, 100},
    };
    for (const Step& s : steps) {
        s.change();
        frames(1);
        // Read without ensureLayout, unlike in expectPlaced, so the frame alone must have applied
        // the change.
        Placed got = placed(s.probe);
        EXPECT_NEAR(got.top, s.top, 1e-3f) << s.name;
        EXPECT_NEAR(got.height, s.height, 1e-3f) << s.name;
    }
}

TEST_F(LayoutGroupTest, ChangesAreRebuiltOnceBeforeTheFrameIsDrawnNeverPerCall) {
    RectTransform* p = panel();
    p->gameObject()->addComponent<VerticalLayoutGroup>();
    std::vector<LayoutElement*> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(
            child(p, "Row" + std::to_string(i), {100, 40})->gameObject()->getComponent<LayoutElement>());
    frames(1);
    // Taken after the first frame, so the rebuild for the newly built panel is not counted.
    int before = LayoutRebuilder::rebuildCount();
    frames(3);
    EXPECT_EQ(LayoutRebuilder::rebuildCount(), before) << "nothing changed, nothing rebuilt";
    for (LayoutElement* e : rows)
        e->setPreferredHeight(30);
    // Hiding a row and moving another take different paths from the size setters above, yet
    // together with those ten calls they must end in a single rebuild.
    rows[3]->gameObject()->setActive(false);
    rows[4]->transform()->setAsLastSibling();
    EXPECT_EQ(LayoutRebuilder::rebuildCount(), before) << "changes only mark";
    frames(1);
    EXPECT_EQ(LayoutRebuilder::rebuildCount(), before + 1);
}

TEST_F(LayoutGroupTest, GridsFillRowsFromTheirStartCorner) {
    struct Case {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        TextAnchor alignment;
        // Column and row of children 0, 1 and 4, and the block's left edge.
        int cells[3][2];
        float left;
    };
    using G = GridLayoutGroup;
    // A cell with its gap takes 110 x 55. Of these, three columns fit into 400, needing 3 * 100 +
    // 2 * 10 = 320, so the centred block starts at (400 - 320) / 2 = 40. With three columns child
    // 4 is in column 1, row 1. With two columns filled from the right it is in row 2 and, as the
    // first of its row, in the right column. With two rows filled column by column it opens column
    // 2.
    const Case cases[] = {
        {"as many columns as fit",
         G::Constraint::Flexible,
         0,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{0, 0}, {1, 0}, {1, 1}},
         0},
        {"centred block",
         G::Constraint::Flexible,
         0,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         TextAnchor::UpperCenter,
         {{0, 0}, {1, 0}, {1, 1}},
         40},
        {"two columns from the right",
         G::Constraint::FixedColumnCount,
         2,
         G::Corner::UpperRight,
         G::Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{1, 0}, {0, 0}, {1, 2}},
         0},
        {"columns first",
         G::Constraint::FixedRowCount,
         2,
         G::Corner::UpperLeft,
         G::Axis::Vertical,
         TextAnchor::UpperLeft,
         {{0, 0}, {0, 1}, {2, 0}},
         0},
    };
    for (const Case& c : cases) {
        RectTransform* p = panel({400, 300});
        auto* g = p->gameObject()->addComponent<GridLayoutGroup>();
        g->cellSize = {100, 50};
        g->spacing = {10, 5};
        g->constraint = c.constraint;
        g->constraintCount = c.count;
        g->startCorner = c.corner;
        g->startAxis = c.axis;
        g->childAlignment = c.alignment;
        std::vector<RectTransform*> kids;
        // The cells start at 1 x 1, so the expected 100 x 50 can only come from the grid. Seven of
        // them leave the last row or column partly filled.
        for (int i = 0; i < 7; ++i)
            kids.push_back(makeRect("Cell" + std::to_string(i), p, {}, {1, 1}));
        frames(1);
        const int probes[3] = {0, 1, 4};
        for (int k = 0; k < 3; ++k) {
            Placed want{c.left + 110.0f * static_cast<float>(c.cells[k][0]),
                        55.0f * static_cast<float>(c.cells[k][1]), 100, 50};
            expectPlaced(kids[static_cast<size_t>(probes[k])], want,
                         std::string(c.name) + " cell " + std::to_string(probes[k]));
        }
        destroyImmediate(p->gameObject());
    }
}

// A scroll list's content: rows of label and button, stacked by a column whose fitter makes the
// content as tall as its rows.
TEST_F(LayoutGroupTest, NestedGroupsWithFittersGiveTheContentItsHeight) {
    RectTransform* content = makeRect("Content", canvas->transform(), {}, {600, 10});
    // With the pivot on the top edge, a change in height moves the bottom edge and leaves the top
    // where it is.
    content->setPivot({0.5f, 1});
    auto* column = content->gameObject()->addComponent<VerticalLayoutGroup>();
    column->padding = {0, 0, 20, 20};
    column->spacing = 8;
    column->childForceExpandHeight = false;
    auto* fitter = content->gameObject()->addComponent<ContentSizeFitter>();
    // The fitter sets the height from the column's preferred height, which itself depends on the
    // rows' groups, so the sizes have to be found from the innermost group outward within one
    // frame.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 5; ++i) {
        RectTransform* row = makeRect("Row" + std::to_string(i), content, {}, {10, 10});
        auto* h = row->gameObject()->addComponent<HorizontalLayoutGroup>();
        h->padding = {10, 10, 5, 5};
        h->childForceExpandHeight = false;
        child(row, "Label", {300, 60});
        child(row, "Button", {120, 90 + 10.0f * static_cast<float>(i)});
        rows.push_back(row);
    }
    frames(1);
    // Each row is its tallest child plus its padding: 100, 110, ... 140.
    float height = 40 + (100 + 110 + 120 + 130 + 140) + 4 * 8;
    EXPECT_NEAR(content->rect().height, height, 1e-3f);
    // The top is the column's padding of 20 plus the two rows above, each with its gap: 246. The
    // row began 10 wide and is now as wide as the content.
    expectPlaced(rows[2], {0, 20 + 100 + 8 + 110 + 8, 600, 120}, "row 2");
    // The rows' own groups expand the label and button across the row's width.
    auto* label = RectTransform::cast(rows[2]->find("Label"));
    // The row has 580 inside its padding and its children ask for 420. The 160 left over is split
    // evenly, so the label gets 300 + 80 = 380.
    EXPECT_NEAR(label->rect().width, 300 + (580 - 420) / 2.0f, 1e-3f);

    // A row removed: the content shrinks by that row and a gap.
    rows[4]->gameObject()->setActive(false);
    frames(1);
    // The last row took 140 and its gap 8, so 672 becomes 524.
    EXPECT_NEAR(content->rect().height, height - 148, 1e-3f);
}

TEST_F(LayoutGroupTest, AspectRatioFittersFitTallAndWideScreens) {
    struct Case {
        Vec2 screen;
        AspectRatioFitter::AspectMode mode;
        Vec2 size; // in canvas units
    };
    using M = AspectRatioFitter::AspectMode;
    canvas->matchWidthOrHeight = 1.0f; // scaled by height: a wide window is wider in canvas units
    // Scaled by height, the canvas stays 1920 units high and its width follows the screen: 1920 *
    // 1920 / 1080, about 3413, for the wide window. Fitting inside is then bounded by the height
    // and gives 1080 x 1920. Enveloping takes the full width and overflows in height, about 6068.
    // The phone is about 886 wide, so there the width is the limit and the height comes to about
    // 1575.
    const Case cases[] = {
        {{1080, 1920}, M::FitInParent, {1080, 1920}},
        {{1920, 1080}, M::FitInParent, {1920 * 1920.0f / 1080 * 9 / 16 * 1080 / 1920, 1920}},
        {{1920, 1080}, M::EnvelopeParent, {1920.0f * 1920 / 1080, 1920.0f * 1920 / 1080 * 16 / 9}},
        // A narrower phone: the full width, and the height the ratio gives.
        {{540, 1170}, M::FitInParent, {540.0f * 1920 / 1170, 540.0f * 1920 / 1170 * 16 / 9}},
    };
    RectTransform* frame = makeRect("Frame", canvas->transform(), {}, {100, 100});
    auto* f = frame->gameObject()->addComponent<AspectRatioFitter>();
    f->aspectMode = M::FitInParent;
    f->aspectRatio = 9.0f / 16.0f;
    for (const Case& c : cases) {
        Canvas::setScreenSize(c.screen);
        f->setAspectMode(c.mode);
        frames(1);
        Rect r = frame->rect();
        EXPECT_NEAR(r.width, c.size.x, 1e-2f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(r.height, c.size.y, 1e-2f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(r.width / r.height, 9.0f / 16.0f, 1e-4f);
        EXPECT_EQ(frame->localPosition().xy(), canvas->rectTransform()->rect().center()) << "centred";
    }

    f->setAspectMode(M::WidthControlsHeight);
    // Brings both anchors together at the centre, so that sizeDelta is the size itself and not a
    // difference from the parent's. The width of 360 then gives 360 * 16 / 9 = 640.
    frame->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    frame->setSizeDelta({360, 10});
    frames(1);
    EXPECT_NEAR(frame->rect().height, 640, 1e-3f);
    // NaN compares false with everything, so a plain range test would let it through and it would
    // spread into the rectangle. With a ratio of 1 the height equals the width of 360.
    f->setAspectRatio(std::nanf(""));
    frames(1);
    EXPECT_NEAR(frame->rect().height, 360, 1e-3f) << "a ratio that is no number counts as 1";
}

TEST_F(LayoutGroupTest, FittedTextsTakeTheSizeOfTheirLines) {
    RectTransform* rt = makeRect("Label", canvas->transform(), {}, {10, 10});
    auto* text = rt->gameObject()->addComponent<Text>();
    text->fontSize = 40;
    text->setText("Level 12");
    auto* f = rt->gameObject()->addComponent<ContentSizeFitter>();
    f->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    f->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    frames(1);
    float oneLine = rt->rect().width;
    // The exact width depends on the font, so the test asks only that the text has outgrown its
    // starting size of 10 by far.
    EXPECT_GT(oneLine, 100.0f);
    EXPECT_NEAR(rt->rect().height, text->lineHeight(1.0f), 1e-3f);
    // Changed through setText so that the fitter follows. The second line is the longer one and
    // sets the width, while the height counts both lines.
    text->setText("Level 12\nLevel 12 again");
    frames(1);
    EXPECT_GT(rt->rect().width, oneLine);
    EXPECT_NEAR(rt->rect().height, 2 * text->lineHeight(1.0f), 1e-3f);
}

} // namespace
