/*
 * Plays the first hard level in the running game to check obstacle parts that react to the ball or
 * to their place in the level. The fixture selects and loads the level, finds an item by name and
 * reaches its children by path. The gate test notes where the gate's parts stand, sends an
 * invincible ball up through them and gathers what happens frame by frame, judging most of it
 * after the climb. The follower test needs no play, just the positions after loading.
 */
#include "game/play/GameRunFixture.h"

#include <string>

#include "levels/LevelLayoutModel.h"
#include "modes/classic/GameModeControllerClassic.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "obstacles/ObstacleAnimMove.h"
#include "obstacles/ObstacleTargetFollow.h"
#include "obstacles/SpriteRecolor.h"
#include "playerdata/GameModeModel.h"

namespace runtest {
namespace {

// The first hard level, where the trigger-driven gate and the followers are first met.
class ClassicLibraryRunTest : public GameRunTest {
protected:
    // The selection has to be in AppModel before loadGame, which builds the level from it.
    void loadHardLevel() {
        AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Hard;
        AppModel::ActiveLevel = 0;
        AppModel::ActiveDisplayLevel =
            GameModeModel::getDisplayLevel(AppModel::ActiveMode(), AppModel::ActiveDifficulty, 0);
        loadGame();
    }
    // Gives the first item of that name in the list's order, or null if the level has none, so
    // callers assert on the result.
    LevelItem* firstItem(const std::string& name) {
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (item->gameObject()->name() == name)
                return item;
        return nullptr;
    }
    // A missing path gives null, which lets the test report a changed prefab instead of crashing
    // on it.
    static engine::GameObject* child(LevelItem* item, const std::string& path) {
        engine::Transform* t = item->transform()->find(path);
        return t ? t->gameObject() : nullptr;
    }
};

TEST_F(ClassicLibraryRunTest, TheGateStartsAtItsSensorAndItsZonesActOnTheBall) {
    loadHardLevel();
    LevelItem* gate = firstItem("trigger-gate");
    ASSERT_NE(gate, nullptr) << "the first hard level has a gate";
    engine::GameObject* track = child(gate, "track");
    engine::GameObject* sensor = child(gate, "sensor");
    engine::GameObject* boost = child(gate, "boost");
    engine::GameObject* recolor = child(gate, "recolor");
    engine::GameObject* lamps[] = {child(gate, "lamp 0"), child(gate, "lamp 1")};
    engine::GameObject* beaconObject = child(gate, "beacon");
    engine::GameObject* flareObject = child(gate, "flare");
    ASSERT_TRUE(track && sensor && boost && recolor && lamps[0] && lamps[1] && beaconObject && flareObject);
    ASSERT_FALSE(flareObject->getComponent<AnimAutoPulse>()->playing) << "the flare waits for the ball";
    ASSERT_TRUE(track->getComponent<ObstacleAnimMove>()->waitToTrigger);
    // The resting state, read before the first tap. The track is compared by its local x, the
    // zones by their world height, since that is what the ball's height is measured against.
    const float trackX = track->transform()->localPosition().x;
    const float sensorY = sensor->transform()->position().y;
    const float boostY = boost->transform()->position().y;
    const float recolorY = recolor->transform()->position().y;

    ball()->setInvincible(1000.0f);
    bool movedEarly = false, boosted = false, flareFired = false;
    // None stands for not seen yet, so the first sighting can be kept and a missing one noticed
    // after the loop.
    ColorModel::Preset colorAtFlare = ColorModel::Preset::None, flareColor = ColorModel::Preset::None;
    ColorModel::Preset colorAtLamps = ColorModel::Preset::None;
    float lastVy = 0.0f, lastY = ballY(), gravityDrop = 0.0f;
    for (int frame = 0; frame < 60 * 40 && ballY() < gate->getPosition().y + 3.0f && !game->gameDone;
         ++frame) {
        // Taps only while the ball falls, so that the speed it keeps on the way up is its own.
        if (frame % 20 == 0 && ball()->mRB->velocity().y < 0.5f) {
            tap();
            // The tap changes the speed, so the baseline is read again; otherwise the jump would
            // enter the next frame's comparison as a loss or gain of speed.
            lastVy = ball()->mRB->velocity().y;
            lastY = ballY();
            continue;
        }
        frames(1);
        const float vy = ball()->mRB->velocity().y, y = ballY();
        if (y == lastY)
            continue; // no physics step this frame
        // A climbing ball loses the same speed every step; in the boost zone it loses less.
        const bool inBoost = std::abs(y - boostY) < 0.5f;
        // The speed lost in one ordinary climbing step, the measure for the zone. Taps and the
        // turn at the top of the arc are kept out by asking for upward speed before and after.
        if (lastVy > 1.0f && vy > 0.0f && !inBoost)
            gravityDrop = lastVy - vy;
        // With an ordinary loss of 0.4 per step, a step in the zone from 5.5 to 5.4 loses 0.1,
        // which is under 0.4 - 0.2, and counts as boosted. A loss of 0.25 would not. Without a
        // measured gravityDrop nothing can count.
        if (inBoost && lastVy > 1.0f && gravityDrop > 0.0f && lastVy - vy < gravityDrop - 0.2f)
            boosted = true;
        // Read once, on the approach: with the zone at height 20, a ball coming from below counts
        // from 19.6 on. A later change of the ball's colour must not replace it, as the lamps are
        // compared with the colour it had here.
        if (lastY < recolorY && y >= recolorY - 0.4f && colorAtLamps == ColorModel::Preset::None)
            colorAtLamps = ball()->colorType;
        // Movement counts as early just while the ball is more than 0.6 below the sensor, which
        // leaves room for the ball touching it before their centres meet.
        if (y < sensorY - 0.6f && std::abs(track->transform()->localPosition().x - trackX) > 1e-4f)
            movedEarly = true;
        if (!flareFired && flareObject->getComponent<AnimAutoPulse>()->playing) {
            flareFired = true;
            // Both colours are taken in the frame the flare is first seen playing, because the
            // ball may change colour before the loop ends.
            colorAtFlare = ball()->colorType;
            flareColor = flareObject->getComponent<AnimAutoPulse>()->colorTypeMax;
        }
        lastVy = vy;
        lastY = y;
    }
    // The loop aims at 3 above the gate, so this fails when it stopped lower because the frames
    // ran out or the game ended.
    ASSERT_GT(ballY(), gate->getPosition().y + 2.0f) << "the ball climbed past the gate";
    EXPECT_FALSE(movedEarly) << "the gate waits for the ball at its sensor";
    // Gives the started track time to move visibly away from its resting place.
    frames(30);
    EXPECT_GT(std::abs(track->transform()->localPosition().x - trackX), 0.05f)
        << "the sensor started the gate";
    EXPECT_TRUE(boosted) << "the speed zone sped the climbing ball up";
    ASSERT_NE(colorAtLamps, ColorModel::Preset::None);
    for (engine::GameObject* lamp : lamps)
        EXPECT_EQ(lamp->getComponent<SpriteRecolor>()->colorType, colorAtLamps)
            << "the lamps past the gate took the colour the ball had there";
    auto* beacon = beaconObject->getComponent<AnimAutoPulse>();
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(beacon->colorTypeMin, colorAtLamps) << "and so did the beacon's pulse between them";
    EXPECT_EQ(beacon->colorTypeMax, colorAtLamps);
    ASSERT_TRUE(flareFired) << "the ball crossing the top of the gate set the flare off";
    EXPECT_EQ(flareColor, colorAtFlare) << "it burst in the ball's colour";
}

TEST_F(ClassicLibraryRunTest, FollowersTakeTheirHomeWhereTheirObstacleStandsInTheLevel) {
    loadHardLevel();
    LevelItem* circle = firstItem("follow-circle");
    ASSERT_NE(circle, nullptr);
    // Makes the check below telling: a home taken near the origin, before the obstacle was put in
    // its place, would be off by about 5 or more.
    ASSERT_GT(circle->getPosition().y, 5.0f) << "the obstacle stands well up the level";
    auto followers = circle->gameObject()->getComponentsInChildren<ObstacleTargetFollow>(true);
    // Also keeps the loop from passing with no followers to look at.
    ASSERT_EQ(followers.size(), 4u);
    for (ObstacleTargetFollow* f : followers) {
        EXPECT_NEAR(f->startPos.y, circle->getPosition().y, 1e-3f) << f->gameObject()->name();
        EXPECT_NEAR(f->startPos.x, circle->getPosition().x, 1e-3f) << f->gameObject()->name();
    }
}

} // namespace
} // namespace runtest
