/*
 * Checks that the classic level grid scrolls by wheel and by drag in the real mode select scene.
 * The fixture opens a phone-sized screen, loads the scene, starts the classic mode to bring up its
 * grid and keeps the grid's scroll rect. The tests then send input through the event system, as a
 * player's would arrive, and compare the content's position before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/AppModel.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectController.h"
#include "screens/GameModeSelectView.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using engine::Vec2;

// The classic level grid as a player scrolls it: with the wheel, and with a finger put down anywhere
// in the list, between its buttons too.
class ListScrollTest : public testsupport::EngineTest {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use the scroll
    // rect and its content without checking them again.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
        TransitionView::ChangeSceneSequence(AppModel::ModeSelectScene(), AppModel::HomeScene());
        engine::SceneManager::loadScene(AppModel::ModeSelectScene());
        // Carries out the requested load now, so that the select controller exists when it is read
        // below.
        engine::SceneManager::processPendingLoads();
        frames(2);
        GameModeSelectController* list = GameModeSelectController::instance.get();
        ASSERT_NE(list, nullptr);
        // Opens the grid through the list's own entry for the mode. If no entry matches, nothing
        // opens and the assertion on the grid fails.
        for (auto& view : list->activeViews)
            if (view && view->modeID == Mode::ClassicChallenge)
                list->playMode(Mode::ClassicChallenge, AppModel::ModeName(Mode::ClassicChallenge),
                               view->titleColor, view->endlessRow.get(), false);
        // 1.5 s for the grid to come up before it is looked for.
        frames(90);
        GameModeLevelSelectController* grid = list->levelSelect.get();
        ASSERT_TRUE(grid && grid->gameObject()->activeInHierarchy());
        scroll = grid->gameObject()->getComponentInChildren<engine::ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(scroll->content && scroll->viewport);
    }
    void TearDown() override {
        engine::Graphics::close();
        EngineTest::TearDown();
    }
    // Grows as the list moves on to the rows further down.
    float position() const { return scroll->content->anchoredPosition().y; }
    static std::pair<Vec2, Vec2> onScreen(engine::RectTransform* rect) {
        engine::Vec3 c[4];
        // Corners 0 and 2 lie diagonally opposite, so they serve as the low and high ends of the
        // rectangle. The results are used directly as pointer positions.
        rect->getWorldCorners(c);
        return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
    }
    // Whether a press at the point would land on a button of the grid.
    static bool onAButton(Vec2 point) {
        for (const auto& hit : engine::EventSystem::current().raycastAll(point))
            if (hit.gameObject && hit.gameObject->getComponentInParent<engine::Button>())
                return true;
        return false;
    }
    // A point of the grid's viewport, along its middle row, where no button is.
    std::optional<Vec2> gap() const {
        const auto [lo, hi] = onScreen(scroll->viewport.get());
        // Starts on the middle row and moves up 7 units only when a whole row is covered. The
        // lower half is not searched, and a gap narrower than the 3-unit step can be missed.
        for (float y = (lo.y + hi.y) * 0.5f; y < hi.y; y += 7.0f)
            for (float x = lo.x + 2.0f; x < hi.x - 2.0f; x += 3.0f)
                if (!onAButton({x, y}))
                    return Vec2{x, y};
        return std::nullopt;
    }

    // Belongs to the loaded scene; the fixture only points to it.
    engine::ScrollRect* scroll = nullptr;
};

TEST_F(ListScrollTest, AWheelNotchMovesTheGridAVisibleStep) {
    const auto [lo, hi] = onScreen(scroll->viewport.get());
    const float before = position();
    // The pointer is at the centre of the viewport, so the wheel event lands on the grid.
    engine::EventSystem::current().scroll({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}, {0, -1});
    frames(1);
    EXPECT_GT(position() - before, 60.0f) << "a notch toward the player shows more of the grid below";
}

TEST_F(ListScrollTest, ADragStartedBetweenTheButtonsScrollsTheGrid) {
    const std::optional<Vec2> from = gap();
    ASSERT_TRUE(from) << "the grid has no gap between its buttons";
    auto& events = engine::EventSystem::current();
    const float before = position();
    events.pointerDown(0, *from);
    // Ten moves of 20, one a frame, carry the finger 200 units up, as a drag rather than a single
    // jump.
    for (int i = 1; i <= 10; ++i) {
        events.pointerMove(0, *from + Vec2{0, 20.0f * static_cast<float>(i)});
        frames(1);
    }
    // Released where the last move ended, so letting go adds no distance. The position is read
    // without another frame, so any glide afterwards does not count, and more than 100 units in
    // either direction is enough.
    events.pointerUp(0, *from + Vec2{0, 200});
    EXPECT_GT(std::fabs(position() - before), 100.0f);
}

} // namespace
