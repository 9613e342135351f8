/*
 * Checks that a PooledList shows a long column through a handful of reused rows while the content
 * keeps the height and row positions of the full list. A shared fixture builds the viewport, the
 * layout-driven column and a row template; each test then attaches the list, configures it and
 * runs frames before reading anything back. Scrolling is imitated by moving the content's anchored
 * position directly. One test uses rows of a single height, the other mixes two templates and
 * counts how often rows are bound.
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

class PooledListTest : public uitest::UITest {
protected:
    // A 600 x 500 view over a column of rows 10 apart that grows with them, and the row template.
    struct Column {
        RectTransform* viewport;
        RectTransform* content;
        GameObject* row;
    };
    // topPadding shifts every row down, so expected positions include it: with 20, item n of the
    // uniform list starts at 20 + n * 100.
    Column makeColumn(float topPadding) {
        Canvas* canvas = makeCanvas();
        RectTransform* viewport = makeRect("Viewport", canvas->transform(), {}, {600, 500});
        RectTransform* content = makeRect("Content", viewport, {}, {0, 0});
        // Anchored and pivoted at the viewport's top edge, the content grows downwards and a
        // positive anchored y is the distance scrolled down.
        content->setAnchors({0, 1}, {1, 1});
        content->setPivot({0.5f, 1});
        content->setAnchoredPosition({0, 0});
        auto* column = content->gameObject()->addComponent<VerticalLayoutGroup>();
        column->spacing = 10;
        column->padding.top = topPadding;
        // Rows keep their own heights instead of sharing out spare space, which the exact height
        // checks rely on.
        column->childForceExpandHeight = false;
        content->gameObject()->addComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        GameObject* row = Templates::fromJson(Json::parse(R"({"name": "Row", "transformType": "RectTransform",
        "children": [{"name": "Label", "transformType": "RectTransform", "components": [{"type": "Text"}]}]})"),
                                              "row");
        return {viewport, content, row};
    }
};

TEST_F(PooledListTest, AFewRowsStandForAHundredAndFollowTheScroll) {
    auto [viewport, content, row] = makeColumn(20);
    auto* list = viewport->gameObject()->addComponent<PooledList>();
    list->content = content;
    list->rowTemplate = row;
    list->itemCount = 100;
    list->rowHeight = 90;
    list->labelFormat = "Item {0}";
    frames(2);
    // A row and its gap take 90 + 10 = 100, so the 500 high view spans five of them.
    ASSERT_EQ(list->rows().size(), 7u) << "five rows fit the view, and one more each side";
    EXPECT_NEAR(content->rect().height, 20 + 100 * 100 - 10, 1e-2f) << "the content is as tall as every row";

    // Past the padding, 1234 / 100 puts the view's top inside item 12, whose label counts from
    // one.
    content->setAnchoredPosition({0, 20 + 1234});
    frames(2);
    EXPECT_EQ(list->firstItem(), 12);
    GameObject* first = list->rows().front().get();
    EXPECT_EQ(first->getComponentInChildren<Text>()->text, "Item 13");
    // The first pooled row sits where item 13 would: below twelve rows and their gaps.
    auto* rt = RectTransform::cast(first->transform());
    // Local positions are measured from the content's pivot at its top with y upwards, so the
    // negated top edge is the distance below the content's top.
    EXPECT_NEAR(-(rt->localPosition().y + rt->rect().yMax()), 20 + 12 * 100, 1e-2f);
    EXPECT_NEAR(content->rect().height, 20 + 100 * 100 - 10, 1e-2f) << "the height holds while scrolling";

    // Far beyond the end, the list settles on its last seven items, 93 to 99.
    content->setAnchoredPosition({0, 1e6f});
    frames(2);
    EXPECT_EQ(list->firstItem(), 93) << "the last rows stay in the pool";
    EXPECT_EQ(list->rows().back()->getComponentInChildren<Text>()->text, "Item 100");

    // The count shrinks while the content is still scrolled far down, so the list must also come
    // back to its first item.
    list->setItemCount(3);
    frames(1);
    EXPECT_EQ(list->firstItem(), 0);
    EXPECT_FALSE(list->rows()[3]->activeSelf()) << "rows with no item are hidden";
    EXPECT_NEAR(content->rect().height, 20 + 3 * 100 - 10, 1e-2f);
}

// Rows of two templates and heights: every fifth item is a banner, 40 high, between rows 90 high.
TEST_F(PooledListTest, BannersBetweenRowsKeepTheirPlacesAndFewAreMade) {
    auto [viewport, content, row] = makeColumn(0);
    GameObject* banner =
        Templates::fromJson(Json::parse(R"({"name": "Banner", "transformType": "RectTransform",
        "components": [{"type": "LayoutElement", "preferredHeight": 40}],
        "children": [{"name": "Label", "transformType": "RectTransform", "components": [{"type": "Text"}]}]})"),
                            "banner");
    auto* list = viewport->gameObject()->addComponent<PooledList>();
    list->content = content;
    list->rowTemplate = row;
    list->rowHeight = 90;
    // With no format, the label text comes from bindRow, and the checks below read the item number
    // back from it.
    list->labelFormat.clear();
    // Null stands for the list's own rowTemplate.
    list->templateOf = [banner](int item) { return item % 5 == 0 ? banner : nullptr; };
    int binds = 0;
    list->bindRow = [&binds](GameObject* go, int item) {
        go->getComponentInChildren<Text>()->setText(std::to_string(item));
        ++binds;
    };
    list->setItemCount(50);
    frames(2);
    // Ten banners and forty rows, with a gap between each two.
    EXPECT_NEAR(content->rect().height, 10 * 40 + 40 * 90 + 49 * 10, 1e-2f);
    // Items 0, 5 and 10 are banners taking 40 + 10 each, the other eight take 90 + 10, giving 950.
    EXPECT_NEAR(list->itemTop(11), 3 * 50 + 8 * 100, 1e-2f) << "three banners and eight rows above it";

    for (float y : {0.0f, 1234.0f, 2500.0f, 1e6f}) {
        SCOPED_TRACE(y);
        content->setAnchoredPosition({0, y});
        frames(2);
        // The content is 4490 high, so the last full view starts at 3990 whatever larger y was
        // asked for.
        float top = std::min(y, content->rect().height - 500);
        // Every item in view is shown by one active row, in order, where its place in the list is.
        std::vector<int> shown;
        for (Transform* child : content->children()) {
            // Pooled rows out of use stay among the children but inactive, and must not count as
            // shown.
            if (!child->gameObject()->activeSelf() || !child->gameObject()->getComponentInChildren<Text>())
                continue;
            int item = std::stoi(child->gameObject()->getComponentInChildren<Text>()->text);
            shown.push_back(item);
            auto* rt = RectTransform::cast(child);
            EXPECT_NEAR(-(rt->localPosition().y + rt->rect().yMax()), list->itemTop(item), 1e-2f) << item;
            EXPECT_NEAR(rt->rect().height, item % 5 == 0 ? 40 : 90, 1e-2f) << item;
        }
        ASSERT_FALSE(shown.empty());
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], shown[i - 1] + 1);
        // Together with the unbroken run above, these two bounds prove that the shown rows leave
        // no part of the view uncovered.
        EXPECT_LE(list->itemTop(shown.front()), top);
        EXPECT_GE(list->itemTop(shown.back()) + list->itemHeight(shown.back()), top + 500);
    }
    // Scrolled on by a little more than a row, the rows still in view keep their items: only the
    // rows coming into view are bound.
    content->setAnchoredPosition({0, 1000});
    frames(2);
    // Counting starts after the list has settled at 1000, so only the next move is measured.
    binds = 0;
    // The view goes from 1000-1500 to 1110-1610: item 11 leaves at the top, while items 17 (at
    // 1500) and 18 (at 1600) come in below.
    content->setAnchoredPosition({0, 1110});
    frames(2);
    EXPECT_GE(binds, 1);
    EXPECT_LE(binds, 2);

    int banners = 0;
    // Inactive children are counted too, so this is the number of banners made over the whole
    // test. Banners start 450 apart, so a 500 high view meets two at most.
    for (Transform* child : content->children())
        banners += child->gameObject()->name() == "Banner" ? 1 : 0;
    EXPECT_LE(banners, 3) << "only the banners that were in view at once were made";
}

} // namespace
