#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

class GallerySceneTest : public uitest::UITest {};

// The shipped gallery reads without a complaint and lays itself out at 9:16 and in a wide window.
TEST_F(GallerySceneTest, TheGalleryLoadsCleanlyAndFitsTallAndWideScreens) {
    LogCapture log;
    SceneManager::loadScene("ui-gallery");
    SceneManager::processPendingLoads();
    frames(2);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
    for (const LogEntry& e : log.entries())
        ADD_FAILURE() << e.message;

    auto* list = GameObject::find("Gallery Canvas/Frame/List")->getComponent<PooledList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->itemCount, 100);
    EXPECT_LT(list->rows().size(), 12u) << "a few pooled rows";
    RectTransform* content = list->content.get();
    EXPECT_NEAR(content->rect().height, 12 + 100 * 114 - 14, 1e-2f);

    auto* grid = GameObject::find("Gallery Canvas/Frame/Levels")->getComponent<GridLayoutGroup>();
    int columns = 0, rows = 0;
    grid->cellCounts(columns, rows);
    EXPECT_EQ(columns, 4);

    // A wide window: the frame keeps 9:16 and stands in the middle.
    Canvas::setScreenSize({1600, 900});
    frames(1);
    auto* frame = RectTransform::cast(GameObject::find("Gallery Canvas/Frame")->transform());
    EXPECT_NEAR(frame->rect().width / frame->rect().height, 9.0f / 16.0f, 1e-4f);
    Vec3 c[4];
    frame->getWorldCorners(c);
    EXPECT_NEAR(c[0].y, 0.0f, 1e-2f);
    EXPECT_NEAR(c[2].y, 900.0f, 1e-2f);
    EXPECT_NEAR((c[0].x + c[2].x) / 2, 800.0f, 1e-2f);

    // Scrolled down, the rows show later items.
    content->setAnchoredPosition({0, 5000});
    frames(2);
    EXPECT_GT(list->firstItem(), 40);
}

} // namespace
