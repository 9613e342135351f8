/*
 * Checks the shipped levels of the gravity and ocean modes and one rule of play they share. The
 * entry checks are the functions that the fixture's mode table points to, and the content test
 * calls them through that table for each entry of a level. They pass findings on through
 * ShippedMarks, whose fields live for different spans: the lean for one level, the tier's marks
 * for one tier, the rest for the whole mode. The run test loads the same four modes as playable
 * games instead.
 */
#include "game/modes/GravityOceanModeFixture.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "game/modes/ShippedLevels.h"
#include "items/TriggerCameraTracking.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemOcean.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "support/EngineTest.h"

namespace runtest {

namespace {

// The first and last entries are the start and the finish, which are exempt from the rules for
// stretches. Adding 1 to e, rather than taking 1 from the size, keeps the unsigned arithmetic from
// wrapping.
bool isEnd(const ShippedEntries& entries, size_t e) {
    return e == 0 || e + 1 == entries.size();
}

// An entry without a rotation counts as upright.
float leanOf(const LevelLayoutLoader::ObstacleEntry& entry) {
    return entry.rot ? entry.rot->z : 0.0f;
}

} // namespace

// Every stretch holds one zone; the course turns in whole steps within the tier's reach (45 degrees
// easy, 90 beyond) and is upright again for the finish.
void checkGravityEntry(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t tier,
                       ShippedMarks&) {
    if (isEnd(entries, e))
        return;
    const auto& entry = entries[e];
    // A failed ASSERT returns from this function only, and it has to come before the checks that
    // rely on the prefab being a gravity stretch.
    ASSERT_NE(prefab->getComponent<LevelItemGravity>(), nullptr) << *entry.name;
    EXPECT_EQ(prefab->getComponentsInChildren<TriggerSwitchGravity>(true).size(), 1u) << *entry.name;
    const float z = leanOf(entry);
    // The remainder is exact for whole steps on either side: -90 gives a zero and passes, while 50
    // leaves 5 and fails.
    EXPECT_EQ(std::fmod(z, 45.0f), 0.0f) << z;
    EXPECT_LE(std::fabs(z), tier == 0 ? 45.0f : 90.0f);
    // The last stretch before the finish: in a level of 10 entries that is e = 8, as e = 9 is the
    // end.
    if (e + 2 == entries.size()) {
        EXPECT_EQ(z, 0.0f) << "upright for the finish";
    }
}

// A leaning stretch turns camera and gravity onto itself and the next one turns them back; only the
// "turn" stretches turn the camera.
void checkSummerEntry(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t,
                      ShippedMarks& marks) {
    if (isEnd(entries, e)) {
        // The caller clears the lean before each level, so this holds at the start and has its
        // effect at the end, where it shows whether the last stretch was upright.
        EXPECT_EQ(marks.lean, 0.0f) << "upright for the finish";
        return;
    }
    const auto& entry = entries[e];
    ASSERT_NE(prefab->getComponent<LevelItemOcean>(), nullptr) << *entry.name;
    // The kind is the name up to its first dash, so "turn-a" gives "turn". A name without a dash
    // is kept whole.
    const std::string kind = entry.name->substr(0, entry.name->find('-'));
    marks.all.insert(kind);
    const bool turns = !prefab->getComponentsInChildren<TriggerCameraTracking>(true).empty();
    EXPECT_EQ(turns, kind == "turn") << *entry.name;
    const float z = leanOf(entry);
    if (z != 0.0f) {
        EXPECT_TRUE(turns) << "a leaning stretch turns the camera onto itself";
    }
    // Two leaning stretches in a row fail here: after one at 45, the next must be at 0 and still
    // turn the camera.
    if (marks.lean != 0.0f) {
        EXPECT_TRUE(turns) << "the stretch after a leaning one turns back";
        EXPECT_EQ(z, 0.0f);
    }
    // Stored last, because the checks above need the lean of the stretch before.
    marks.lean = z;
}

// The start names the level's control.
void checkFireworksEntry(const ShippedEntries& entries, size_t e, engine::GameObject*, size_t,
                         ShippedMarks& marks) {
    // Later entries leave no mark. Since the tier's marks are compared as a set, each tier needs
    // at least one level for every control in the table and none with another.
    if (e != 0)
        return;
    ASSERT_TRUE(entries[e].customParams);
    marks.tier.insert(entries[e].customParams->at("control"));
}

void checkDeepOceanEntry(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t,
                         ShippedMarks&) {
    if (!isEnd(entries, e)) {
        EXPECT_NE(prefab->getComponent<LevelItemOcean>(), nullptr) << *entries[e].name;
    }
}

namespace {

const auto kModes = ::testing::Values(kGravityMode, kSummerMode, kFireworksMode, kDeepOceanMode);
// Names each test instance after its mode instead of a number. GoogleTest needs these names to be
// unique and free of spaces.
std::string modeName(const ::testing::TestParamInfo<GravityOceanMode>& info) {
    return info.param.name;
}

class GravityOceanContentTest : public testsupport::EngineTest,
                                public ::testing::WithParamInterface<GravityOceanMode> {};

INSTANTIATE_TEST_SUITE_P(Modes, GravityOceanContentTest, kModes, modeName);

// Every tier holds the table's count of levels, each its own sequence from "start" to "end"; every
// entry resolves through the mode's catalogue and holds what the mode asks of it.
TEST_P(GravityOceanContentTest, EveryShippedLevelResolvesToTheModesStretchesAndEveryTierDrawsItsOwn) {
    const GravityOceanMode& kind = GetParam();
    const shippedlevels::Content content = shippedlevels::content(kind.folder);
    ASSERT_TRUE(content);
    const ModeLevelCatalog* levels = content.levels;
    // The order must match tierLevels, and the index also goes to checkEntry, where 0 means easy.
    const std::vector<ModeLevelCatalog::Level>* tiers[] = {&levels->easyLevels, &levels->medLevels,
                                                           &levels->hardLevels};
    ShippedMarks marks;
    for (size_t t = 0; t < std::size(tiers); ++t) {
        EXPECT_EQ(tiers[t]->size(), kind.tierLevels[t]);
        std::set<std::vector<std::string>> sequences;
        // Cleared for each tier, while marks.all goes on collecting, so a kind of stretch may
        // appear in just one tier and still count for the mode.
        marks.tier.clear();
        for (const auto& file : *tiers[t]) {
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->path());
            const auto entries = shippedlevels::startToEnd(file, 5);
            ASSERT_TRUE(entries);
            marks.lean = 0.0f;
            // The set merges equal sequences, so two identical levels among 24 would leave 23 and
            // fail the size check below.
            sequences.insert(shippedlevels::resolveEach(file, *entries, content.catalogs,
                                                        [&](size_t e, engine::GameObject* prefab) {
                                                            kind.checkEntry(*entries, e, prefab, t, marks);
                                                        }));
        }
        EXPECT_EQ(sequences.size(), tiers[t]->size()) << "no two levels of a tier alike";
        // An empty set in the table means that the mode asks for no marks, not that it must leave
        // none.
        if (!kind.tierMarks.empty()) {
            EXPECT_EQ(marks.tier, kind.tierMarks) << "tier " << t;
        }
    }
    if (!kind.allMarks.empty()) {
        EXPECT_EQ(marks.all, kind.allMarks);
    }
}

class GravityOceanRunTest : public GravityOceanModeTest,
                            public ::testing::WithParamInterface<GravityOceanMode> {};

INSTANTIATE_TEST_SUITE_P(Modes, GravityOceanRunTest, kModes, modeName);

// The view's kill edges kill in play, not after the finish, and the next run plays by the rules again.
TEST_P(GravityOceanRunTest, AfterTheFinishKillEdgesNoLongerKillUntilTheNextRun) {
    load(GetParam());
    auto* family = controller<GameModeControllerGravityOcean>();
    ASSERT_NE(family, nullptr);
    // Checked before the finish too, so that the false below is known to come from the finish.
    EXPECT_TRUE(family->shouldKillTriggerDeath(ball(), nullptr));
    family->autoTapBall();
    EXPECT_FALSE(family->shouldKillTriggerDeath(ball(), nullptr));
    // The controller pointer is used again after the restart, so the rule must be reset on the
    // same controller, not by making a new one.
    game->restartGame();
    frames(2);
    EXPECT_TRUE(family->shouldKillTriggerDeath(ball(), nullptr));
}

} // namespace
} // namespace runtest
