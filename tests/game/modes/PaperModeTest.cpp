#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"

#include <array>
#include <set>
#include <string>
#include <vector>

#include "audio/ModeAudioModel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "framework/AppModelData.h"
#include "levels/LevelLayoutModel.h"
#include "modes/paper/GameModeControllerPaper.h"
#include "obstacles/ColorObstacle.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class PaperModeTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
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
        auto* c = engine::GameObject::create("paper")->addComponent<GameModeControllerPaper>();
        for (int i = 0; i < sheets; ++i)
            c->activeBackgrounds.emplace_back(engine::GameObject::create("sheet " + std::to_string(i)));
        c->backgroundSizes = std::move(sizes);
        return c;
    }
    static float y(GameModeControllerPaper* c, int sheet) {
        return c->activeBackgrounds[static_cast<size_t>(sheet)]->transform()->position().y;
    }

    std::vector<std::string> mismatches;

private:
    int mListener = 0;
};

TEST_F(PaperModeTest, TheSheetsAreStackedUpwardAndTheOneThatLeftTheViewGoesToTheTop) {
    auto* c = paper(3, {10.0f, 12.0f, 8.0f});
    c->setupBackgrounds();
    EXPECT_EQ(y(c, 0), 0.0f);
    EXPECT_EQ(y(c, 1), 10.0f);
    EXPECT_EQ(y(c, 2), 22.0f);
    EXPECT_EQ(c->activeBGPos, 10.0f);
    c->recycleBackgrounds(4.9f);
    EXPECT_EQ(y(c, 0), 0.0f) << "the lowest sheet still shows";
    c->recycleBackgrounds(5.0f);
    EXPECT_EQ(y(c, 1), 10.0f);
    EXPECT_EQ(y(c, 2), 22.0f);
    EXPECT_EQ(y(c, 0), 30.0f);
    EXPECT_EQ(c->activeBG, 1);
    EXPECT_EQ(c->activeBGPos, 22.0f);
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
    const Case cases[] = {{0, {}, false}, {0, {4.0f}, true}, {3, {}, true}, {3, {10.0f, 12.0f}, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sheets);
        mismatches.clear();
        auto* c = paper(k.sheets, k.sizes);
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
        engine::Physics2D::syncTransforms();
        for (float y = -2.5f; y <= 2.5f; y += 0.05f) {
            std::array<engine::Ref<engine::Collider2D>, 8> hits;
            const int n = engine::Physics2D::overlapCircle({0.0f, y}, ballRadius, hits);
            std::set<ColorModel::Preset> colours;
            for (int i = 0; i < n; ++i)
                if (auto* part = hits[static_cast<size_t>(i)]->getComponent<ColorObstacle>())
                    colours.insert(part->colorType);
            crossings += colours.empty() ? 0 : 1;
            EXPECT_LE(colours.size(), 1u) << "at " << angle << " degrees, height " << y;
        }
    }
    EXPECT_GT(crossings, 0) << "the strips do cross the climb";
}

TEST_F(PaperModeTest, ThePaperModePlaysItsLevelsWithItsMusicBoxAndPlainStarsWhileDebugFeaturesAreAllowed) {
    AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    AppModel::ActiveMode(Mode::Paper);
    AppModel::ActiveDifficulty = Tier::Hard;
    AppModel::ActiveLevel = 6;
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
    void loadPaper() {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
        AppModel::ActiveMode(Mode::Paper);
        AppModel::ActiveDifficulty = Tier::Easy;
        AppModel::ActiveLevel = 0;
        loadGame();
        ASSERT_NE(dynamic_cast<GameModeControllerPaper*>(mode()), nullptr);
    }
};

TEST_F(PaperScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadPaper();
    finishWithKeptTaps("modes/PAPER-finish.taps");
}

TEST_F(PaperScriptTest, TappingBlindlyDiesOnTheSheets) {
    loadPaper();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
