// The modes whose later levels bring a rule of their own teach it with a second tutorial in place of
// the mode's: from its level on it shows once, with a seen mark of its own.
#include "game/play/GameRunFixture.h"

#include <ostream>
#include <string>

#include "framework/AlertDialog.h"
#include "modes/line/GameModeControllerGhost.h"
#include "modes/lucky/GameModeControllerLucky.h"
#include "playerdata/SettingsModel.h"

namespace runtest {
namespace {

// What a run shows of the tutorials: whether the mode's own was made, the second one's instance and
// dialog, and the level number from which the second comes.
struct Tutorials {
    bool first = false;
    engine::GameObject* second = nullptr;
    AlertDialog* dialog = nullptr;
    int fromLevel = 0;
};

struct SecondTutorialMode {
    const char* name;
    Mode mode;
    const char* checkpoint;
    Tutorials (*of)(GameModeController*);
};

void PrintTo(const SecondTutorialMode& kind, std::ostream* os) {
    *os << kind.name;
}

const SecondTutorialMode kGhost{"Ghost", Mode::Ghost, "ChaserTutorial", [](GameModeController* m) {
                                    auto* g = dynamic_cast<GameModeControllerGhost*>(m);
                                    return g ? Tutorials{bool(g->modeTutorial), g->chaserTutorial.get(),
                                                         g->chaserTutorialDialog.get(),
                                                         g->minLevelForChaserTutorial}
                                             : Tutorials{};
                                }};
const SecondTutorialMode kLucky{"Lucky", Mode::Lucky, "CloverTutorial", [](GameModeController* m) {
                                    auto* l = dynamic_cast<GameModeControllerLucky*>(m);
                                    return l ? Tutorials{bool(l->modeTutorial), l->cloverTutorial.get(),
                                                         l->cloverTutorialDialog.get(),
                                                         l->minLevelForScoringTutorial}
                                             : Tutorials{};
                                }};

class SecondTutorialTest : public GameRunTest, public ::testing::WithParamInterface<SecondTutorialMode> {
protected:
    Tutorials loadFourthLevel() {
        loadModeLevel(GetParam().mode, GameModeModelTypes::LevelDifficulty::Easy, 3);
        return GetParam().of(mode());
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, SecondTutorialTest, ::testing::Values(kGhost, kLucky),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SecondTutorialTest, ShowsOnceFromItsLevelOnInPlaceOfTheModesOwn) {
    const Tutorials shown = loadFourthLevel();
    ASSERT_GT(shown.fromLevel, 0) << "the mode's controller runs";
    ASSERT_GE(AppModel::ActiveDisplayLevel + 1, shown.fromLevel);
    EXPECT_FALSE(shown.first);
    ASSERT_NE(shown.second, nullptr);
    EXPECT_TRUE(shown.second->activeSelf());
    ASSERT_NE(shown.dialog, nullptr);
    EXPECT_TRUE(shown.dialog->isShown());
    EXPECT_TRUE(SettingsModel::checkCheckpoint(GetParam().mode, GetParam().checkpoint, false));
    // It has no controls: the run's first input puts it away, as the mode's own tutorial goes.
    frames(30);
    EXPECT_TRUE(shown.dialog->isShown()) << "it waits for the player";
    tap();
    frames(60);
    EXPECT_FALSE(shown.dialog->isShown()) << "it stayed over the run";
    EXPECT_EQ(loadFourthLevel().second, nullptr) << "seen once";
}

} // namespace
} // namespace runtest
