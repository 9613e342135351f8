/*
 * Checks the paper mode from its parts up to whole runs. Bare controllers with hand-picked sheet
 * heights test the stacking and recycling arithmetic, and a fan on its own is probed with circle
 * queries for what a climbing ball would touch. The last tests load real levels through the game
 * fixture and look at sounds, stars, sheets and scripted taps. The fixture gathers the log's
 * background size complaints, so a test can require that none came, or exactly one.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/ModeAudioModel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "framework/AppModelData.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ObstacleCatalog.h"
#include "modes/paper/GameModeControllerPaper.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimSpin.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class PaperModeTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        // The listener captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Other log messages are ignored; only the size complaint is kept.
        mListener = engine::Log::addListener([this](const engine::LogEntry& e) {
            if (e.message.find("Mismatches background sizes") != std::string::npos)
                mismatches.push_back(e.message);
        });
    }
    void TearDown() override {
        engine::Log::removeListener(mListener);
        GameRunTest::TearDown();
    }

    // A paper controller with sheets of the given heights, off any scene.
    GameModeControllerPaper* paper(int sheets, std::vector<float> sizes) {
        // The number of sheets and the number of heights are set independently, so a test can make
        // the two lists disagree on purpose.
        auto* c = engine::GameObject::create("paper")->addComponent<GameModeControllerPaper>();
        for (int i = 0; i < sheets; ++i)
            c->activeBackgrounds.emplace_back(engine::GameObject::create("sheet " + std::to_string(i)));
        c->backgroundSizes = std::move(sizes);
        return c;
    }
    // The index isn't checked: it must be below the number of sheets the controller was given.
    static float y(GameModeControllerPaper* c, int sheet) {
        return c->activeBackgrounds[static_cast<size_t>(sheet)]->transform()->position().y;
    }

    std::vector<std::string> mismatches;

private:
    int mListener = 0;
};

TEST_F(PaperModeTest, TheSheetsAreStackedUpwardAndTheOneThatLeftTheViewGoesToTheTop) {
    // Each sheet sits at the position of the one beneath plus that one's height: 0, then 0 + 10 =
    // 10, then 10 + 12 = 22. The height of the top sheet, 8, matters only once another is laid on
    // it.
    auto* c = paper(3, {10.0f, 12.0f, 8.0f});
    c->setupBackgrounds();
    EXPECT_EQ(y(c, 0), 0.0f);
    EXPECT_EQ(y(c, 1), 10.0f);
    EXPECT_EQ(y(c, 2), 22.0f);
    EXPECT_EQ(c->activeBGPos, 10.0f);
    // activeBGPos is 10 here, and the re-lay comes when the height passed in is 5 short of it: 4.9
    // leaves the stack alone, 5.0 moves sheet 0.
    c->recycleBackgrounds(4.9f);
    EXPECT_EQ(y(c, 0), 0.0f) << "the lowest sheet still shows";
    c->recycleBackgrounds(5.0f);
    EXPECT_EQ(y(c, 1), 10.0f);
    EXPECT_EQ(y(c, 2), 22.0f);
    // The top sheet stands at 22 and is 8 high, so the moved sheet lands at 30. The sheet at 10 is
    // now the lowest, and activeBGPos moves on to the one above it, at 22.
    EXPECT_EQ(y(c, 0), 30.0f);
    EXPECT_EQ(c->activeBG, 1);
    EXPECT_EQ(c->activeBGPos, 22.0f);
    // A height of 100 is past the whole stack, yet activeBG goes from 1 to 2 and no further.
    c->recycleBackgrounds(100.0f);
    EXPECT_EQ(c->activeBG, 2) << "at most one re-lay a call";
    EXPECT_TRUE(mismatches.empty());
}

TEST_F(PaperModeTest, MissingSheetsOrSizesNeverReadPastTheirListsAndAreSaidOnce) {
    struct Case {
        int sheets;
        std::vector<float> sizes;
        bool mismatch;
    };
    // Zero sheets with zero heights agree, so that case must stay silent. The others cover heights
    // without sheets, sheets without heights, and one height too few.
    const Case cases[] = {{0, {}, false}, {0, {4.0f}, true}, {3, {}, true}, {3, {10.0f, 12.0f}, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sheets);
        mismatches.clear();
        auto* c = paper(k.sheets, k.sizes);
        // Set-up runs three times on the same controller, and the recycling height grows from 0 to
        // 1000 to 2000. A single complaint at the end shows that repeated calls don't repeat it.
        for (int i = 0; i < 3; ++i) {
            c->setupBackgrounds();
            c->recycleBackgrounds(1000.0f * static_cast<float>(i));
        }
        EXPECT_EQ(mismatches.size(), k.mismatch ? 1u : 0u);
        if (k.sheets == 3 && k.sizes.size() == 2) {
            EXPECT_EQ(y(c, 1), 10.0f) << "the sheets that have a height still chain";
        }
    }
}

// The climb goes straight up the middle of the screen; wherever the fan has spun to, the ball meets
// strips of one colour at a time, so that waiting for the right one lets it through.
TEST_F(PaperModeTest, TheFansStripsCrossTheClimbOneColourAtATime) {
    engine::GameObject* fan = engine::Templates::instantiate("paper/paper-fan");
    ASSERT_NE(fan, nullptr);
    engine::Transform* spinner = fan->transform()->find("spinner");
    ASSERT_NE(spinner, nullptr);
    const float ballRadius = 0.18f;
    int crossings = 0;
    for (int angle = 0; angle < 360; angle += 5) {
        spinner->setLocalEulerAngles({0.0f, 0.0f, static_cast<float>(angle)});
        // The spinner was turned through its transform with no simulation step, so the colliders
        // must be brought up to date before they are queried.
        engine::Physics2D::syncTransforms();
        for (float y = -2.5f; y <= 2.5f; y += 0.05f) {
            std::array<engine::Ref<engine::Collider2D>, 8> hits;
            const int n = engine::Physics2D::overlapCircle({0.0f, y}, ballRadius, hits);
            std::set<ColorModel::Preset> colours;
            // A set is used because touching two strips of the same colour is harmless; only a
            // second colour at the same spot counts. Colliders without a ColorObstacle are
            // skipped.
            for (int i = 0; i < n; ++i)
                if (auto* part = hits[static_cast<size_t>(i)]->getComponent<ColorObstacle>())
                    colours.insert(part->colorType);
            crossings += colours.empty() ? 0 : 1;
            EXPECT_LE(colours.size(), 1u) << "at " << angle << " degrees, height " << y;
        }
    }
    // Without this the test would also pass if the circle never met a strip, since an empty set
    // satisfies the limit of one colour.
    EXPECT_GT(crossings, 0) << "the strips do cross the climb";
}

// A ball that climbs steadily through a fan turning each way the levels may turn it, at each pace they
// spin it, gets through in every colour from some phase of the fan. Turned against its own way, the
// strips sweep down the climb and meet a rising ball faster than it can slip between two colours: a
// level that reversed its fan could not be finished.
TEST_F(PaperModeTest, EveryFanALevelHoldsLetsAClimbingBallThroughInEachColour) {
    auto* catalog = engine::Templates::get("catalogs/paper")->getComponent<ObstacleCatalog>();
    ASSERT_NE(catalog, nullptr);
    engine::GameObject* prefab = catalog->findPrefab("paper-fan");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* fan = engine::instantiate(prefab);
    auto* item = fan->getComponent<LevelItem>();
    engine::Transform* spinner = fan->transform()->find("spinner");
    ASSERT_TRUE(item && spinner);
    auto* spin = spinner->getComponent<ObstacleAnimSpin>();
    ASSERT_NE(spin, nullptr);
    // The sign is the direction of turning. The opposite one joins the list only if the item may
    // reverse outside endless play, and then every rate has to pass both ways.
    std::vector<float> ways{spin->cycleReverse ? -1.0f : 1.0f};
    if (item->endlessCanReverse && !item->canReverseEndlessOnly)
        ways.push_back(-ways.front());

    // The degrees a second each fan of the shipped levels turns, by its difficulty and speed.
    const shippedlevels::Content content = shippedlevels::content("paper");
    ASSERT_TRUE(content);
    std::set<float> rates;
    for (const auto* tier : {&content.levels->easyLevels, &content.levels->hardLevels})
        for (const auto& file : *tier) {
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            for (const auto& e : *entries) {
                if (e.name != "paper-fan")
                    continue;
                // An entry without a difficulty counts as easy, and one without a speed as speed
                // 1.
                const int difficulty = e.difficulty.value_or(0);
                const engine::Vec2 cycle = difficulty <= 0   ? spin->cycleTimeEasy
                                           : difficulty == 1 ? spin->cycleTimeMed
                                                             : spin->cycleTimeHard;
                // With a cycle of 6 seconds and a speed of 1.5 this gives 360 * 1.5 / 6 = 90
                // degrees a second. Equal rates collapse in the set, so each is tried once.
                rates.insert(360.0f * e.speed.value_or(1.0f) / cycle.x);
            }
        }
    // An empty set would skip the loops below and let the test pass without trying anything.
    ASSERT_FALSE(rates.empty()) << "the levels hold fans";

    const ColorBall* ball = engine::Templates::get("ball")->getComponent<ColorBall>();
    ASSERT_NE(ball, nullptr);
    const float g = std::fabs(engine::Physics2D::gravity().y);
    const float dt = 1.0f / 60.0f, radius = 0.18f;
    // Plays one climb by hand, from below the fan to above it, and fails at the first touch of
    // another colour. The loop has no frame limit, so the taps must outweigh gravity on average
    // for it to end.
    const auto through = [&](float phase, float degreesPerSecond, ColorModel::Preset colour) {
        float y = -2.6f, vy = ball->tapForce;
        for (int frame = 1; y < 2.6f; ++frame) {
            // A tap every sixth frame, a tenth of a second apart, replaces the speed rather than
            // adding to it.
            if (frame % 6 == 0)
                vy = ball->tapForce;
            vy -= (vy > 0.0f ? ball->gravityUp : ball->gravityDown) * g * dt;
            y += vy * dt;
            // The angle is worked out from the start phase each time, not accumulated: at 90
            // degrees a second, frame 60 stands at phase + 90.
            spinner->setLocalEulerAngles(
                {0.0f, 0.0f, phase + degreesPerSecond * dt * static_cast<float>(frame)});
            engine::Physics2D::syncTransforms();
            std::array<engine::Ref<engine::Collider2D>, 8> hits;
            const int n = engine::Physics2D::overlapCircle({0.0f, y}, radius, hits);
            for (int i = 0; i < n; ++i)
                if (auto* part = hits[static_cast<size_t>(i)]->getComponent<ColorObstacle>();
                    part && part->colorType != colour)
                    return false;
        }
        return true;
    };
    for (const float way : ways)
        for (const float rate : rates)
            for (const auto colour : {ColorModel::Preset::Blue, ColorModel::Preset::Gold,
                                      ColorModel::Preset::Pink, ColorModel::Preset::Purple}) {
                SCOPED_TRACE(testing::Message() << "turning " << way * rate << " degrees a second, colour "
                                                << static_cast<int>(colour));
                int open = 0;
                // Phases are sampled 2 degrees apart, so each one that lets the ball through adds
                // 2. The required 10 degrees are therefore five of the 180 phases, which needn't
                // be neighbours.
                for (int phase = 0; phase < 360; phase += 2)
                    open += through(static_cast<float>(phase), way * rate, colour) ? 2 : 0;
                EXPECT_GE(open, 10) << "degrees of the fan's turn from which the ball gets through";
            }
    engine::destroyImmediate(fan);
}

TEST_F(PaperModeTest, ThePaperModePlaysItsLevelsWithItsMusicBoxAndPlainStarsWhileDebugFeaturesAreAllowed) {
    AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    selectLevel(Mode::Paper, Tier::Hard, 6);
    loadGame();
    auto* c = dynamic_cast<GameModeControllerPaper*>(mode());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(AppModel::ActiveDifficulty, Tier::Hard)
        << "the last hard level of the debug table has its file";
    EXPECT_EQ(AppModel::ActiveLevel, 6);
    ASSERT_EQ(c->activeBackgrounds.size(), 3u);
    EXPECT_TRUE(mismatches.empty());
    ASSERT_TRUE(c->audioModel);
    EXPECT_EQ(c->getModeMusic(), c->audioModel->modeMusic.get());
    EXPECT_NE(c->getModeMusic(), nullptr);
    // Passed in as the default, so a result equal to it shows that the mode had no sound of its
    // own to give.
    engine::AudioSource* fallback = c->audioModel->tapBall.get();
    EXPECT_EQ(c->getModeFinishSound(fallback), c->audioModel->musicBoxFinishLine.get());
    EXPECT_EQ(c->getModeHitObstacleSound(fallback), c->audioModel->musicBoxDeath.get());
    c->audioModel->musicBoxFinishLine = {};
    EXPECT_EQ(c->getModeFinishSound(fallback), fallback) << "without its own, the game's default";

    // A star of count 1 stays plain, whatever the star schedule says.
    EXPECT_FALSE(starUnderSureSchedule()->itemOverride);

    // The sheets follow the climb.
    ball()->setInvincible(1000.0f);
    const float firstTop = c->activeBGPos;
    for (int i = 0; i < 50; ++i) {
        tap();
        frames(12);
    }
    EXPECT_GT(c->activeBGPos, firstTop);
    const float bottom = c->gameCamera->getVisibleBounds().x;
    EXPECT_GT(c->activeBGPos, bottom + c->backgroundBuffer) << "re-laid ahead of the camera";
}

// ---- scripted runs, while debug features are allowed ----

class PaperScriptTest : public scriptedrun::ScriptedRunTest<PaperModeTest> {
protected:
    // Puts both scripted runs on the same footing, the first easy level. The environment is set
    // first, so that the selection and the load already happen under it. It returns void because
    // ASSERT_NE requires that.
    void loadPaper() {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
        selectLevel(Mode::Paper, Tier::Easy, 0);
        loadGame();
        ASSERT_NE(dynamic_cast<GameModeControllerPaper*>(mode()), nullptr);
    }
};

TEST_F(PaperScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadPaper();
    finishWithKeptTaps("modes/PAPER-finish.input");
}

TEST_F(PaperScriptTest, TappingBlindlyDiesOnTheSheets) {
    loadPaper();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
