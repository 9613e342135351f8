#include "game/play/GameRunFixture.h"

#include <cctype>
#include <string>

#include "engine/render/TextRenderer.h"
#include "framework/AlertDialog.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "play/ModeTemplates.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

// The title of a mode's first level, as a returning player sees it (tutorials already seen), stands
// whole inside the view the camera frames when the level opens.
class ModeTitleInViewTest : public GameRunTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        AppModel::ActiveMode(GetParam());
        AppModel::ActiveLevel = 0;
        SettingsModel::markCheckpoint(GetParam());
    }
};

bool playedByItsOwnController(GameControllerPrismhop* game, Mode m) {
    return ModeTemplates::find(game->allModeControllers, m) != nullptr;
}

bool aDialogIsShown() {
    for (AlertDialog* d : engine::findObjectsOfType<AlertDialog>())
        if (d->isShown() && d->gameObject()->activeInHierarchy())
            return true;
    return false;
}

TEST_P(ModeTitleInViewTest, TheFirstLevelsTitleStandsInTheView) {
    loadGame();
    if (!playedByItsOwnController(game, GetParam())) {
        GTEST_SKIP() << "no controller plays this mode yet";
    }
    frames(3);
    if (!mode()->showTitleStart) {
        EXPECT_TRUE(!mode()->modeTitleStart || !mode()->modeTitleStart->gameObject()->activeInHierarchy())
            << "a mode without a start title shows none";
        return;
    }
    ModeTitleView* title = mode()->modeTitleStart.get();
    ASSERT_NE(title, nullptr);
    // Some modes open their first level on the tutorial, which takes the title's place; the title
    // still stands where it shows on a later visit.
    if (!title->gameObject()->activeInHierarchy()) {
        EXPECT_TRUE(aDialogIsShown()) << "the title is hidden with nothing in its place";
    }
    PrismhopCamera* cam = game->gameCamera.get();
    ASSERT_NE(cam, nullptr);
    const engine::Vec2 rows = cam->getVisibleBounds();
    const engine::Vec2 columns = cam->getVisibleBoundsHorizontal();
    const auto texts = title->gameObject()->getComponentsInChildren<engine::TextRenderer>(true);
    ASSERT_FALSE(texts.empty());
    // A glyph box reaches a little past the ink.
    constexpr float slack = 0.05f;
    for (engine::TextRenderer* text : texts) {
        if (text->text.empty())
            continue;
        SCOPED_TRACE(text->text);
        const engine::Bounds b = text->bounds();
        EXPECT_GE(b.center.y - b.extents.y, rows.x - slack);
        EXPECT_LE(b.center.y + b.extents.y, rows.y + slack);
        EXPECT_GE(b.center.x - b.extents.x, columns.x - slack);
        EXPECT_LE(b.center.x + b.extents.x, columns.y + slack);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTitleInViewTest, ::testing::ValuesIn(AppModel::allChallengeModes()),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             std::string name;
                             for (char c : AppModel::ModeName(info.param))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
} // namespace runtest
