#include "game/modes/WalkingModeFixture.h"

#include "game/modes/ShippedLevels.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/modes/ScriptedRun.h"
#include "levels/Collectible.h"
#include "levels/LevelItemPlatformerBlock.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "obstacles/ColorObstacle.h"

namespace runtest {
namespace {

const auto kModes = ::testing::Values(kEasterMode, kIceMode, kUpDownMode);
std::string modeName(const ::testing::TestParamInfo<WalkingMode>& info) {
    return info.param.name;
}

class WalkingContentTest : public testsupport::EngineTest,
                           public ::testing::WithParamInterface<WalkingMode> {};

INSTANTIATE_TEST_SUITE_P(Modes, WalkingContentTest, kModes, modeName);

TEST_P(WalkingContentTest, TheModePlaysItsOwnMusicInLevelsAndEndless) {
    auto* go = engine::Templates::instantiate("music-controller");
    ASSERT_NE(go, nullptr);
    auto* controller = go->getComponent<AudioController>();
    ASSERT_NE(controller, nullptr);
    for (Mode m : {GetParam().levels, GetParam().endless}) {
        auto clip = controller->_musicData.GetAudioByMode(m);
        ASSERT_NE(clip, nullptr);
        // The levels and the endless form share one track: for Easter both must give
        // "sounds/music-easter.wav".
        EXPECT_EQ(clip->path(), std::string("sounds/") + GetParam().music + ".wav");
    }
}

// Every tier holds the table's count of levels, each its own sequence, longer through the tiers; every
// entry resolves to one of the mode's stretches, holding what the mode asks of it.
TEST_P(WalkingContentTest, EveryShippedLevelResolvesToTheModesStretchesAndGrowsThroughTheTiers) {
    const shippedlevels::Content content = shippedlevels::content(GetParam().folder);
    ASSERT_TRUE(content);
    const ModeLevelCatalog* levels = content.levels;
    const auto& catalogs = content.catalogs;
    const std::vector<ModeLevelCatalog::Level>* tiers[] = {&levels->easyLevels, &levels->medLevels,
                                                           &levels->hardLevels, &levels->secretLevels};
    // Starting from zero makes the easy tier pass the growth check as soon as its levels hold any
    // stretch.
    double previous = 0.0;
    for (size_t t = 0; t < std::size(tiers); ++t) {
        const bool secret = t == 3;
        EXPECT_EQ(tiers[t]->size(), GetParam().tierLevels[t]);
        // Ice ships no secret level. Its empty tier must leave here, before the mean below divides
        // by the number of levels.
        if (tiers[t]->empty())
            continue;
        std::set<std::vector<std::string>> sequences;
        double stretches = 0.0;
        size_t blocks = 0;
        for (const auto& file : *tiers[t]) {
            SCOPED_TRACE(file ? file->path() : "");
            const auto names = shippedlevels::stretches(
                file, catalogs, [&](const shippedlevels::Entry&, engine::GameObject* prefab) {
                    GetParam().checkStretch(prefab, secret);
                    blocks += prefab->getComponentsInChildren<LevelItemPlatformerBlock>(true).size();
                });
            stretches += static_cast<double>(names.size());
            EXPECT_TRUE(sequences.insert(names).second) << "a copy of another level";
        }
        if (GetParam().placesBlocks) {
            EXPECT_GT(blocks, 0u) << "the tier places blocks";
        }
        // The sum becomes a mean, so tiers of different sizes compare fairly: 240 stretches in 24
        // levels count as 10.
        stretches /= static_cast<double>(tiers[t]->size());
        // A secret tier is held to the growth rule only where the row asks for it, which is
        // Easter; UpDown's may be shorter than its hard levels.
        if (!secret || GetParam().secretGrows) {
            EXPECT_GT(stretches, previous) << "levels grow through the tiers";
        }
        previous = stretches;
    }
}

// ---- scripted runs ----

class WalkingScriptTest : public scriptedrun::ScriptedRunTest<WalkingModeTest>,
                          public ::testing::WithParamInterface<WalkingMode> {
protected:
    void SetUp() override {
        ScriptedRunTest::SetUp();
        use(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, WalkingScriptTest, kModes, modeName);

TEST_P(WalkingScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadGame();
    scriptedrun::Retiming retiming;
    retiming.byHeight = false;
    retiming.alongX = true;
    retiming.gaps = GetParam().gaps;
    finishWithKeptTaps(GetParam().keptTaps, GetParam().finishFrames, retiming);
}

// The first tap only starts the walk: with no tap after it the ball meets a pit, a spike or a gap.
TEST_P(WalkingScriptTest, OneTapAndNoMoreDiesBeforeTheFinish) {
    loadGame();
    frames(30);
    // The limit is in frames: 30 seconds make 1800, and UpDown's 20 make 1200.
    playTaps({1}, 60 * GetParam().blindSeconds);
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(walker()->endItemHorizontal);
    EXPECT_LT(ballX(), walker()->endItemHorizontal->getPosition().x);
}

// ---- off the course ----

class WalkingOffCourseTest : public WalkingModeTest, public ::testing::WithParamInterface<WalkingMode> {
protected:
    void SetUp() override {
        WalkingModeTest::SetUp();
        use(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, WalkingOffCourseTest, kModes, modeName);

// The switchers the catalogue puts between stretches are stretches of the mode, ground under the
// switcher and a kill strip under the ground: a switcher on its own leaves a hole in the course.
TEST_P(WalkingOffCourseTest, TheCataloguesSwitchersAreStretchesWithGroundUnderThem) {
    const shippedlevels::Content content = shippedlevels::content(GetParam().folder);
    ASSERT_TRUE(content);
    const ObstacleCatalog& catalog = *content.catalogs.front();
    for (const CatalogEntry* entry : {&catalog.entrySwitch4, &catalog.entrySwitch3}) {
        SCOPED_TRACE(entry->name);
        engine::GameObject* prefab = entry->prefab.get();
        ASSERT_NE(prefab, nullptr);
        GetParam().checkStretch(prefab, false);
        auto* item = prefab->getComponent<LevelItem>();
        ASSERT_NE(item, nullptr);
        bool switcher = false;
        for (auto* c : prefab->getComponentsInChildren<Collectible>(true))
            switcher = switcher || c->type == Collectible::Type::Prismhop;
        EXPECT_TRUE(switcher);
        bool ground = false;
        bool killStrip = false;
        for (auto* box : prefab->getComponentsInChildren<engine::BoxCollider2D>(true)) {
            const engine::Vec3 at = box->transform()->position();
            // Some courses size their surfaces by the transform's scale.
            const float width = box->size().x * box->transform()->lossyScale().x;
            if (!box->isTrigger() && width >= item->size && at.y <= 0.0f)
                ground = true;
            if (box->isTrigger() && width >= item->size && at.y < -1.0f &&
                box->gameObject()->getComponent<ColorObstacle>())
                killStrip = true;
        }
        EXPECT_TRUE(ground) << "ground across the stretch";
        EXPECT_TRUE(killStrip) << "a kill strip under it";
    }
}

// A walking ball that falls where no kill strip catches it, down or, with its gravity flipped, up,
// dies once it is well past the ground it left.
TEST_P(WalkingOffCourseTest, ABallThatFallsOffTheCourseDies) {
    struct Case {
        const char* what;
        bool flipped;
    };
    for (const Case& c : {Case{"falling down", false}, Case{"falling up, its gravity flipped", true}}) {
        SCOPED_TRACE(c.what);
        loadGame();
        frames(30);
        deathsBefore = deaths;
        // Far behind the start, over nothing, where the next tap sets it walking.
        ball()->teleport({-60.0f, ballY(), 0.0f});
        if (c.flipped)
            walker()->applyGravityFlip();
        press();
        ASSERT_EQ(ball()->state, ColorBall::BallState::Walking);
        for (int i = 0; i < 600 && deaths == deathsBefore; ++i)
            frames(1);
        EXPECT_EQ(deaths, deathsBefore + 1) << "the ball is at " << ballY();
        EXPECT_LT(std::abs(ballY()), walker()->lostFallDepth + 2.0f);
    }
}

} // namespace
} // namespace runtest
