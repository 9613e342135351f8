/*
 * Tests the zones that act when a ball or another body enters: goals, mode events, colour
 * switches, and animation, jump and recolour triggers. Apart from the recolour template, which the
 * ball reaches by moving through physics frames, the tests call a zone's handlers themselves and
 * so choose the moment and the body. Results are read from two recorders that turn each callback
 * into a line of text, from the number of active drops, or from colours. Score goals and mode
 * events get their recorder through setAllDelegates, called once the zone exists.
 */
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"
#include "game/items/ItemsFixture.h"
#include "items/IGoalGameDelegate.h"
#include "items/IModeEventGameDelegate.h"
#include "items/JumpTrigger.h"
#include "items/PhysicalObstacle.h"
#include "items/PhysicalObstacleSpawner.h"
#include "items/RacerBall.h"
#include "items/TriggerAnimate.h"
#include "items/TriggerEndGoal.h"
#include "items/TriggerModeEvent.h"
#include "items/TriggerRecolor.h"
#include "items/TriggerScoreGoal.h"
#include "items/TriggerSwitchColor.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "obstacles/SpriteRecolor.h"
#include "play/GameController.h"

namespace itemstest {
namespace {

using Preset = ColorModel::Preset;

// The game controller's side of the end goal and the colour switch zone.
class RecordingController : public GameController {
public:
    std::vector<std::string> log;
    void levelComplete(IColorBall* b, float delay, TriggerEndGoal*) override {
        // std::to_string writes six decimals, so a delay of 1.3 reads 1.300000. The boost is noted
        // during the call, since it may change afterwards.
        log.push_back("complete:" + std::to_string(delay) +
                      (ColorBall::of(b)->boostActive ? ":boosted" : ""));
    }
    void levelFailed() override { log.push_back("failed"); }
    void ballSwitchedColor(IColorBall*) override { log.push_back("switched"); }
};

// Takes the callbacks of mode events and goals in one component, so a single log keeps them in
// order.
class RecordingMode : public engine::Behaviour, public IModeEventGameDelegate, public IGoalGameDelegate {
public:
    std::vector<std::string> log;
    void ballEnteredModeTrigger(IColorBall*, TriggerModeEvent* t) override {
        // timesUsed is noted as it stands during the call; a 0 in the log means that this use has
        // not been counted yet.
        log.push_back("enter:" + t->eventName + ":" + std::to_string(t->timesUsed));
    }
    void ballExitedModeTrigger(IColorBall*, TriggerModeEvent* t) override {
        log.push_back("exit:" + t->eventName);
    }
    void ballEnteredGoal(IColorBall*, GameObject* goal, bool player, bool ai) override {
        // A flag shows in the line when it is set, so goal:net alone means that both were false.
        log.push_back("goal:" + goal->name() + (player ? ":player" : "") + (ai ? ":ai" : ""));
    }
    void obstacleEnteredGoal(PhysicalObstacle*, GameObject* goal) override {
        log.push_back("ob:" + goal->name());
    }
};

class GoalZoneTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        controller = GameObject::create("game")->addComponent<RecordingController>();
        mode = GameObject::create("mode")->addComponent<RecordingMode>();
    }
    RecordingController* controller = nullptr;
    RecordingMode* mode = nullptr;
};

TEST_F(GoalZoneTest, TheEndGoalCompletesForTheBallAndFailsForTheWinningRacer) {
    auto* goal = zone<TriggerEndGoal>();
    frames(1);
    goal->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(controller->log, (std::vector<std::string>{"complete:1.300000:boosted"}));
    GameObject* racerGo = GameObject::create("racer");
    auto* racerCol = racerGo->addComponent<engine::CircleCollider2D>();
    auto* racer = racerGo->addComponent<RacerBall>();
    goal->onTriggerEnter2D(racerCol);
    goal->onTriggerEnter2D(rock());
    EXPECT_EQ(controller->log.size(), 1u) << "a racer that does not fail the level, and a rock, do nothing";
    racer->triggerLevelFail = true;
    goal->onTriggerEnter2D(racerCol);
    EXPECT_EQ(controller->log.back(), "failed");
}

TEST_F(GoalZoneTest, AScoreGoalReportsTheBallWithItsFlagsAndObstaclesOnlyWhenAsked) {
    auto* goal = zone<TriggerScoreGoal>({}, "net");
    goal->onTriggerEnter2D(ball->mCol); // no handler yet
    // The entry above came before the mode was set and has to pass without effect: the log starts
    // with the next one.
    TriggerScoreGoal::setAllDelegates(mode);
    // Clearing this does not silence the goal. The ball is still reported, without the :player
    // mark.
    goal->triggerPlayerBall = false;
    goal->onTriggerEnter2D(ball->mCol);
    GameObject* obGo = GameObject::create("ob");
    obGo->addComponent<engine::Rigidbody2D>();
    auto* obCol = obGo->addComponent<engine::CircleCollider2D>();
    obGo->addComponent<PhysicalObstacle>();
    goal->onTriggerEnter2D(obCol);
    goal->triggerPhysicalObstacle = true;
    goal->onTriggerEnter2D(obCol);
    EXPECT_EQ(mode->log, (std::vector<std::string>{"goal:net", "ob:net"}));
}

TEST_F(GoalZoneTest, AModeEventUsedUpSwitchesItsColliderOffUntilReset) {
    auto* ev = zone<TriggerModeEvent>({}, "ev");
    ev->eventName = "tower-air-jump";
    ev->disableOnUse = true;
    ev->onTriggerEnter2D(ball->mCol); // no handler: still counted
    EXPECT_EQ(ev->timesUsed, 1);
    EXPECT_FALSE(ev->getCol()->enabled());
    TriggerModeEvent::setAllDelegates(mode);
    // A direct trigger does not come through the collider, so having that switched off is not
    // enough; the zone itself has to refuse the entry.
    ev->directBallTrigger(ball);
    EXPECT_TRUE(mode->log.empty()) << "used up";
    TriggerModeEvent::resetAll();
    EXPECT_TRUE(ev->getCol()->enabled());
    ev->directBallTrigger(ball);
    EXPECT_TRUE(ev->getCol()->enabled()) << "a direct entry leaves the collider alone";
    ev->onTriggerExit2D(ball->mCol);
    // The reset put the count back to 0, hence the 0 in the entry. The exit is logged although the
    // zone is used up again by then.
    EXPECT_EQ(mode->log, (std::vector<std::string>{"enter:tower-air-jump:0", "exit:tower-air-jump"}));
}

TEST_F(GoalZoneTest, AModeEventWithoutEngineEventsAnswersOnlyDirectTriggersAndStaysLiveWhenInactive) {
    auto* ev = zone<TriggerModeEvent>({}, "ev");
    ev->eventName = "e";
    ev->disableEngineTriggerEvents = true;
    ev->gameObject()->setActive(false);
    TriggerModeEvent::setAllDelegates(mode);
    EXPECT_TRUE(ev->gameDelegate) << "inactive zones stay in the set";
    ev->gameObject()->setActive(true);
    ev->onTriggerEnter2D(ball->mCol);
    ev->onTriggerExit2D(ball->mCol);
    ev->directBallTrigger(ball);
    // Neither engine callback is logged, and the 0 shows that the ignored entry was not counted
    // either.
    EXPECT_EQ(mode->log, (std::vector<std::string>{"enter:e:0"}));
}

TEST_F(GoalZoneTest, AColourSwitchWithOnlyTheBallsColourKeepsItAndStillTellsTheController) {
    GameObject::create("palette")->addComponent<ColorModel>();
    auto* sw = zone<TriggerSwitchColor>();
    frames(1);
    ball->setColor(Preset::Pink);
    sw->colorTypes = {Preset::Pink};
    sw->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(ball->colorType, Preset::Pink);
    // Gold is the one listed colour that differs from the ball's, so the outcome is certain
    // without scripted draws. This time the contact arrives as a collision.
    sw->colorTypes = {Preset::Pink, Preset::Gold};
    sw->onCollisionEnter2D(hitBy(ball->mCol));
    EXPECT_EQ(ball->colorType, Preset::Gold);
    sw->onTriggerEnter2D(rock());
    EXPECT_EQ(controller->log, (std::vector<std::string>{"switched", "switched"}));
}

// A pooled drop counted by its activations.
class JumpAndAnimateTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        prefab = GameObject::create("rock-template");
        prefab->setActive(false);
        // Without gravity a drop keeps its starting speed, which a test compares exactly.
        prefab->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
        GameObject* go = GameObject::create("spawner");
        // Held inactive until prefab, speed and position are set, so the spawner first becomes
        // active with them in place.
        go->setActive(false);
        spawner = go->addComponent<PhysicalObstacleSpawner>();
        spawner->prefab = prefab;
        spawner->startSpeed = 2.0f;
        go->transform()->setPosition({3, 4, 0});
        go->setActive(true);
        target = GameObject::create("door");
        target->setActive(false);
    }
    int spawned() const {
        int n = 0;
        // Counts the children that are active now, so idle pooled objects do not add to the
        // number.
        for (engine::Transform* t : spawner->transform()->children())
            n += t->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    GameObject* prefab = nullptr;
    PhysicalObstacleSpawner* spawner = nullptr;
    GameObject* target = nullptr;
};

TEST_F(JumpAndAnimateTest, TwoPlaysInOneFrameFireOnce) {
    auto* anim = zone<TriggerAnimate>();
    anim->spawners = {spawner};
    anim->activateObjects = {target};
    frames(1);
    anim->play();
    // The second play falls in the same frame and adds no drop; once a frame has passed, a play
    // counts again.
    anim->play();
    EXPECT_EQ(spawned(), 1);
    EXPECT_TRUE(target->activeSelf());
    frames(1);
    anim->play();
    EXPECT_EQ(spawned(), 2);
}

TEST_F(JumpAndAnimateTest, AnAnimateZoneIgnoresOtherTriggerEntriesButAnyCollisionFiresIt) {
    auto* anim = zone<TriggerAnimate>();
    anim->spawners = {spawner};
    frames(1);
    anim->onTriggerEnter2D(rock());
    EXPECT_EQ(spawned(), 0);
    anim->onCollisionEnter2D(hitBy(rock()));
    EXPECT_EQ(spawned(), 1);
    // A new frame, so that the missing drop below is due to the colour rule and not to the limit
    // of one play a frame.
    frames(1);
    anim->adoptBallColor = true;
    anim->onCollisionEnter2D(hitBy(rock()));
    EXPECT_EQ(spawned(), 1) << "adopting the ball's colour needs a ball";
    // Fires in the same frame, so the refused collision did not use up the frame's play.
    anim->directBallTrigger(ball);
    EXPECT_EQ(spawned(), 2);
}

TEST_F(JumpAndAnimateTest, AJumpTriggerFiresItsSpawnersOnATapOnlyWhileTheBallIsInside) {
    auto* jump = zone<JumpTrigger>();
    jump->spawners = {spawner};
    frames(1);
    JumpTrigger::triggerAll();
    EXPECT_EQ(spawned(), 0);
    jump->onTriggerEnter2D(ball->mCol);
    JumpTrigger::triggerAll();
    EXPECT_EQ(spawned(), 1);
    // One drop is active by now. It has to start at the spawner's position and move straight up at
    // startSpeed, 2.
    GameObject* drop = nullptr;
    for (engine::Transform* t : spawner->transform()->children())
        if (t->gameObject()->activeSelf())
            drop = t->gameObject();
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->transform()->position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(drop->getComponent<engine::Rigidbody2D>()->velocity(), (Vec2{0, 2}));
    jump->onTriggerExit2D(rock());
    // The ball has not left, but the rock's exit has cleared the flag. The tap comes a frame
    // later, so a limit per frame could not explain the missing drop.
    frames(1);
    JumpTrigger::triggerAll();
    EXPECT_EQ(spawned(), 1) << "any exit clears the inside flag";
    jump->inTriggerOnly = false;
    JumpTrigger::triggerAll();
    EXPECT_EQ(spawned(), 2);
}

// The recolour zone the levels place: the ball passing it paints its pulse, its recolourable sprite
// and its plain lamp in the ball's colour.
TEST_F(ItemsTest, TheRecolourZoneOfTheTemplatePaintsEveryKindOfDecorationInTheBallsColour) {
    GameObject* go = engine::Templates::instantiate("items/recolor");
    ASSERT_TRUE(go);
    auto* recolor = go->getComponent<TriggerRecolor>();
    ASSERT_EQ(recolor->animObjs.size(), 1u);
    ASSERT_EQ(recolor->spriteRecolors.size(), 1u);
    ASSERT_EQ(recolor->sprites.size(), 1u);
    // The sizes alone do not show that the template's references were resolved, and the checks
    // below would go through a null entry.
    ASSERT_TRUE(recolor->animObjs[0] && recolor->spriteRecolors[0] && recolor->sprites[0]);
    ball->setColor(Preset::Pink);
    placeBall({0, -1, 0});
    // The ball starts at y = -1 and moves up at 6 units a second, so the painting comes from a
    // real contact during the 30 frames, half a second.
    setVelocity({0, 6});
    frames(30);
    EXPECT_EQ(recolor->animObjs[0]->colorTypeMax, Preset::Pink);
    EXPECT_EQ(recolor->spriteRecolors[0]->colorType, Preset::Pink);
    const engine::Color pink = ColorModel::getColor(Preset::Pink);
    EXPECT_EQ(recolor->sprites[0]->getColor().r, pink.r);
    EXPECT_EQ(recolor->sprites[0]->getColor().g, pink.g);
}

TEST_F(ItemsTest, AnAnimateZoneThatAdoptsTheBallsColourRepaintsOnlyItsPulses) {
    auto* anim = zone<TriggerAnimate>();
    GameObject* pulseGo = GameObject::create("pulse");
    auto* pulse = pulseGo->addComponent<AnimAutoPulse>();
    pulse->colorTypeMin = pulse->colorTypeMax = Preset::Blue;
    anim->animObjs = {pulse};
    ball->setColor(Preset::Gold);
    anim->directBallTrigger(ball);
    EXPECT_EQ(pulse->colorTypeMax, Preset::Blue) << "a zone that does not adopt leaves the pulse";
    anim->adoptBallColor = true;
    frames(1);
    anim->directBallTrigger(ball);
    EXPECT_EQ(pulse->colorTypeMin, Preset::Gold);
    EXPECT_EQ(pulse->colorTypeMax, Preset::Gold);
    ball->setColor(Preset::Purple);
    // This is the same frame as the direct trigger above and the pulse still changes, so the limit
    // of one play a frame does not hold back the colour.
    anim->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(pulse->colorTypeMax, Preset::Purple);
    anim->onTriggerEnter2D(rock());
    EXPECT_EQ(pulse->colorTypeMax, Preset::Purple);
}

} // namespace
} // namespace itemstest
