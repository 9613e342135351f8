/*
 * Moves a camera past bounding spheres and records the visibility events a group sends while
 * frames run. Events come only for changes, and spheres start invisible. The callback may change
 * the spheres or dispose of the group while it is being called.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/render/VisibilityGroup.h"

using namespace engine;

namespace {

class VisibilityGroupTest : public rendertest::RenderTest {};

TEST_F(VisibilityGroupTest, SpheresReportBecomingVisibleAndInvisible) {
    VisibilityGroup group;
    group.setTargetCamera(camera);
    group.setBoundingSpheres({{{0, 0, 0}, 1.0f}, {{0, 30, 0}, 1.0f}, {{0, 60, 0}, 1.0f}, {{0, 90, 0}, 1.0f}});
    // Four spheres are set but only indices 0 and 1 are watched.
    group.setBoundingSphereCount(2);
    std::vector<VisibilityEvent> events;
    group.onStateChanged = [&](const VisibilityEvent& e) { events.push_back(e); };
    frames(1);
    ASSERT_EQ(events.size(), 1u) << "every sphere starts invisible; only the one in view changes";
    EXPECT_EQ(events[0].index, 0);
    EXPECT_TRUE(events[0].hasBecomeVisible());
    events.clear();
    frames(3);
    EXPECT_TRUE(events.empty()) << "no change, no message";
    // Sphere 0 leaves the view as sphere 1 enters it, and the events arrive in index order.
    cameraObject->transform()->setPosition({0, 30, -10});
    frames(1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].index == 0 && events[0].hasBecomeInvisible());
    EXPECT_TRUE(events[1].index == 1 && events[1].hasBecomeVisible());
    EXPECT_TRUE(group.isVisible(1));
    events.clear();
    // Sphere 2 is now in view but beyond the count, so only sphere 1 leaving is reported.
    cameraObject->transform()->setPosition({0, 60, -10});
    frames(1);
    ASSERT_EQ(events.size(), 1u) << "spheres beyond the count are not watched";
    EXPECT_TRUE(events[0].hasBecomeInvisible());
    events.clear();
    group.setBoundingSphereCount(-1);
    group.dispose();
    frames(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(VisibilityGroupTest, CallbacksMayMoveSpheresAndDisposeOfTheGroup) {
    VisibilityGroup group;
    group.setTargetCamera(camera);
    group.setBoundingSpheres({{{0, 0, 0}, 1.0f}});
    int calls = 0;
    group.onStateChanged = [&](const VisibilityEvent&) {
        ++calls;
        // The sphere moves out of view, yet disposal in the same call keeps a second event from
        // following.
        group.boundingSpheres()[0].position = {100, 0, 0};
        group.dispose();
    };
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(group.isDisposed());
}

} // namespace
