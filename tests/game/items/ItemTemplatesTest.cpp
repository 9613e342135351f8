/*
 * Instantiates item templates by name and inspects what comes out. One test watches the log while
 * a list of templates loads, one follows references from a component into its own instance, and
 * one checks which handler the movement zones hold. Components are read straight after
 * instantiation with no frame in between, so links and handlers must be in place by the time the
 * call returns. For the zones this means that the mode object has to exist before they are made.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "items/JumpTrigger.h"
#include "items/PhysicalObstacleSpawner.h"
#include "items/ProjectileSpawner.h"
#include "items/TriggerAnimate.h"
#include "items/TriggerCameraTracking.h"
#include "items/TriggerSwitchCurrent.h"
#include "items/TriggerSwitchGravity.h"
#include "items/TriggerTeleport.h"
#include "play/GameModeController.h"
#include "support/EngineTest.h"

namespace {

class ItemTemplatesTest : public testsupport::EngineTest {};

// Every item template reads without a complaint, and its links inside the template hold.
TEST_F(ItemTemplatesTest, EveryItemTemplateLoadsCleanly) {
    const char* names[] = {"animate",           "background-projectile",
                           "boost-power",       "camera-tracking",
                           "end-goal",          "forced-bounce",
                           "jump-trigger",      "mode-event",
                           "physical-obstacle", "physical-obstacle-spawner",
                           "projectile",        "projectile-spawner",
                           "recolor",           "score-goal",
                           "speed-boost",       "switch-color",
                           "switch-current",    "switch-gravity",
                           "teleporter"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A new capture for each pass, opened before the load, so the entries checked below belong
        // to this template and not to an earlier one.
        engine::LogCapture log;
        engine::GameObject* go = engine::Templates::instantiate(std::string("items/") + name);
        // A template that cannot be built ends the whole test here, while a bad log level below is
        // reported and the loop goes on.
        ASSERT_TRUE(go);
        for (const auto& e : log.entries())
            EXPECT_TRUE(e.level == engine::LogLevel::Info || e.level == engine::LogLevel::Debug) << e.message;
    }
}

TEST_F(ItemTemplatesTest, TheLinksInsideTheTemplatesPointIntoTheInstance) {
    engine::GameObject* tele = engine::Templates::instantiate("items/teleporter");
    auto* t = tele->getComponent<TriggerTeleport>();
    ASSERT_TRUE(t->exitTransform);
    // A non-null link could still lead to some other object. Its parent being this teleporter's
    // transform shows that it is a direct child of this instance.
    EXPECT_EQ(t->exitTransform->parent(), tele->transform());
    engine::GameObject* grav = engine::Templates::instantiate("items/switch-gravity");
    EXPECT_TRUE(grav->getComponent<TriggerSwitchGravity>()->gravityIndicator);
    engine::GameObject* anim = engine::Templates::instantiate("items/animate");
    auto* a = anim->getComponent<TriggerAnimate>();
    // The size has to be settled before the element is read, since indexing an empty vector is
    // undefined.
    ASSERT_EQ(a->spawners.size(), 1u);
    ASSERT_TRUE(a->spawners[0]);
    EXPECT_TRUE(a->spawners[0]->prefab);
    engine::GameObject* jump = engine::Templates::instantiate("items/jump-trigger");
    ASSERT_EQ(jump->getComponent<JumpTrigger>()->spawners.size(), 1u);
    engine::GameObject* spawner = engine::Templates::instantiate("items/projectile-spawner");
    EXPECT_EQ(spawner->getComponent<ProjectileSpawner>()->prefabs.size(), 2u);
}

} // namespace

namespace {

// A mode whose rule handles the three movement zones, as the zone modes do.
class ZoneHandlingMode : public GameModeController,
                         public ICameraTrackingGameDelegate,
                         public ICurrentFlowGameDelegate,
                         public IGravityGameDelegate {
public:
    // The bodies are empty because the test compares delegate pointers and sends no ball into a
    // zone.
    void ballEnteredCameraTracking(IColorBall*, TriggerCameraTracking*) override {}
    void ballExitedCameraTracking(IColorBall*, TriggerCameraTracking*) override {}
    void ballEnteredCurrentFlow(IColorBall*, TriggerSwitchCurrent*) override {}
    void ballExitedCurrentFlow(IColorBall*, TriggerSwitchCurrent*) override {}
    void ballEnteredGravity(IColorBall*, TriggerSwitchGravity*) override {}
};

TEST_F(ItemTemplatesTest, MovementZonesTakeTheActiveModeAsHandlerOnlyWhenItHandlesThem) {
    for (bool handles : {false, true}) {
        SCOPED_TRACE(handles);
        engine::GameObject* modeObject = engine::GameObject::create("mode");
        GameModeController* mode = handles ? modeObject->addComponent<ZoneHandlingMode>()
                                           : modeObject->addComponent<GameModeController>();
        auto* tracking =
            engine::Templates::instantiate("items/camera-tracking")->getComponent<TriggerCameraTracking>();
        auto* current =
            engine::Templates::instantiate("items/switch-current")->getComponent<TriggerSwitchCurrent>();
        auto* gravity =
            engine::Templates::instantiate("items/switch-gravity")->getComponent<TriggerSwitchGravity>();
        ASSERT_TRUE(tracking && current && gravity);
        // Null for the plain controller, so in the first pass the three checks below expect no
        // handler, and in the second they expect the mode itself.
        auto* expected = dynamic_cast<ZoneHandlingMode*>(mode);
        // Each interface is a separate base with its own subobject, so the mode has to be cast to
        // the one compared. A null pointer stays null through the cast.
        EXPECT_EQ(tracking->gameDelegate.get(), static_cast<ICameraTrackingGameDelegate*>(expected));
        EXPECT_EQ(current->gameDelegate.get(), static_cast<ICurrentFlowGameDelegate*>(expected));
        EXPECT_EQ(gravity->gameDelegate.get(), static_cast<IGravityGameDelegate*>(expected));
        // Clear the plain controller away, with a frame for the removal to take effect, before the
        // second pass puts its own mode in the scene.
        engine::destroy(modeObject);
        frames(1);
    }
}

} // namespace
