#pragma once
#include "game/play/GameRunFixture.h"

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "framework/AppModelData.h"
#include "levels/LevelLayoutLoader.h"
#include "modes/gravityocean/GameModeControllerGravityOcean.h"

namespace runtest {

// What a shipped level's entries have shown so far: the tier's marks, the whole mode's, and the lean
// of the stretch before.
struct ShippedMarks {
    std::set<std::string> tier, all;
    float lean = 0.0f;
};

using ShippedEntries = std::vector<LevelLayoutLoader::ObstacleEntry>;

// What sets the gravity and ocean modes (Gravity, Summer, Fireworks, DeepOcean) apart where their
// rules are shared.
struct GravityOceanMode {
    const char* name;
    Mode levels;
    Mode endless;
    // The folder of the mode's templates and level files.
    const char* folder;
    // The shipped levels of each tier: easy, medium, hard.
    std::array<size_t, 3> tierLevels;
    // Whether its runs are played in the sandbox environment.
    bool sandbox;
    // What each entry of a shipped level must hold (entry e of entries, resolved to prefab) beyond
    // resolving, in the tier of that index; it may leave marks.
    void (*checkEntry)(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t tier,
                       ShippedMarks& marks);
    // The marks every tier, and the mode as a whole, must leave.
    std::set<std::string> tierMarks, allMarks;
};

inline void PrintTo(const GravityOceanMode& kind, std::ostream* os) {
    *os << kind.name;
}

void checkGravityEntry(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t tier,
                       ShippedMarks& marks);
void checkSummerEntry(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t tier,
                      ShippedMarks& marks);
void checkFireworksEntry(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t tier,
                         ShippedMarks& marks);
void checkDeepOceanEntry(const ShippedEntries& entries, size_t e, engine::GameObject* prefab, size_t tier,
                         ShippedMarks& marks);

inline const GravityOceanMode kGravityMode{
    "Gravity", Mode::Gravity, Mode::GravityEndless, "gravity", {24, 40, 44}, true, checkGravityEntry, {}, {}};
inline const GravityOceanMode kSummerMode{
    "Summer",         Mode::Summer, Mode::SummerEndless,
    "summer",         {38, 50, 34}, true,
    checkSummerEntry, {},           {"plain", "current", "drift", "float", "turn"}};
inline const GravityOceanMode kFireworksMode{"Fireworks",         Mode::Fireworks, Mode::FireworksEndless,
                                             "fireworks",         {38, 42, 42},    false,
                                             checkFireworksEntry, {"0", "1", "2"}, {}};
inline const GravityOceanMode kDeepOceanMode{"DeepOcean",
                                             Mode::DeepOcean,
                                             Mode::DeepOceanEndless,
                                             "deepocean",
                                             {34, 34, 34},
                                             true,
                                             checkDeepOceanEntry,
                                             {},
                                             {}};

class GravityOceanModeTest : public GameRunTest {
protected:
    using Tier = GameModeModelTypes::LevelDifficulty;

    // A level of the mode in a tier, or its endless run.
    void load(const GravityOceanMode& kind, int level = 0, bool endless = false, Tier tier = Tier::Easy) {
        if (kind.sandbox)
            AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
        loadModeLevel(endless ? kind.endless : kind.levels, endless ? Tier::Endless : tier, level);
    }
    // The same, keeping the mode's controller as the test's type: a mode run by another fails.
    template <class Controller>
    void load(Controller*& out, const GravityOceanMode& kind, int level = 0, bool endless = false,
              Tier tier = Tier::Easy) {
        ASSERT_NO_FATAL_FAILURE(load(kind, level, endless, tier));
        out = controller<Controller>();
        ASSERT_NE(out, nullptr);
    }
    template <class Controller> Controller* controller() const { return dynamic_cast<Controller*>(mode()); }
};

} // namespace runtest
