/*
 * Checks that a small pool of row objects can stand for a much longer list inside a scrolled view.
 * The fixture builds a viewport, a content rectangle laid out by a vertical group and size fitter,
 * and a row template, then hands them to the list component. The test moves the content directly,
 * lets frames run, and reads back the first item, labels, positions and content height. Its stages
 * share one list, so each starts from the state the last one left.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Templates.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class PooledListTest : public uitest::UITest {};

TEST_F(PooledListTest, AFewRowsStandForAHundredAndFollowTheScroll) {
    Canvas* canvas = makeCanvas();
    RectTransform* viewport = makeRect("Viewport", canvas->transform(), {}, {600, 500});
    RectTransform* content = makeRect("Content", viewport, {}, {0, 0});
    // Anchored and pivoted at the viewport's top edge, so a growing y moves the content up and
    // shows later items.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setAnchoredPosition({0, 0});
    auto* column = content->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 10;
    column->padding.top = 20;
    column->childForceExpandHeight = false;
    content->gameObject()->addComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    GameObject* row = Templates::fromJson(Json::parse(R"({"name": "Row", "transformType": "RectTransform",
        "children": [{"name": "Label", "transformType": "RectTransform", "components": [{"type": "Text"}]}]})"),
                                          "row");
    auto* list = viewport->gameObject()->addComponent<PooledList>();
    list->content = content;
    list->rowTemplate = row;
    list->itemCount = 100;
    list->rowHeight = 90;
    list->labelFormat = "Item {0}";
    frames(2);
    ASSERT_EQ(list->rows().size(), 7u) << "five rows fit the view, and one more each side";
    EXPECT_NEAR(content->rect().height, 20 + 100 * 100 - 10, 1e-2f) << "the content is as tall as every row";

    // Past the 20 of padding, 1234 units at 100 per row (90 plus a gap of 10) is 12.34 rows, so
    // index 12 comes first; labels count from one, hence "Item 13".
    content->setAnchoredPosition({0, 20 + 1234});
    frames(2);
    EXPECT_EQ(list->firstItem(), 12);
    GameObject* first = list->rows().front().get();
    EXPECT_EQ(first->getComponentInChildren<Text>()->text, "Item 13");
    // The first pooled row sits where item 13 would: below twelve rows and their gaps.
    auto* rt = RectTransform::cast(first->transform());
    EXPECT_NEAR(-(rt->localPosition().y + rt->rect().yMax()), 20 + 12 * 100, 1e-2f);
    EXPECT_NEAR(content->rect().height, 20 + 100 * 100 - 10, 1e-2f) << "the height holds while scrolling";

    // Far beyond the end, the first index stops at 100 items less 7 pooled rows, which is 93.
    content->setAnchoredPosition({0, 1e6f});
    frames(2);
    EXPECT_EQ(list->firstItem(), 93) << "the last rows stay in the pool";
    EXPECT_EQ(list->rows().back()->getComponentInChildren<Text>()->text, "Item 100");

    list->setItemCount(3);
    frames(1);
    EXPECT_EQ(list->firstItem(), 0);
    EXPECT_FALSE(list->rows()[3]->activeSelf()) << "rows with no item are hidden";
    EXPECT_NEAR(content->rect().height, 20 + 3 * 100 - 10, 1e-2f);
}

} // namespace
