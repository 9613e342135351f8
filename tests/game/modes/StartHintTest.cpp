/*
 * Checks what a player sees at the start of a run: the hint that names the mode's control, and the
 * mode's title. The hint test loads each listed mode, looks for the control word, compares the
 * text rectangles with the canvas, then plays a first touch and expects the hint to go. The title
 * test merges the bounds of the visible letters and digits into one box in viewport units and
 * checks where it lies. Both are parameterized, so covering another mode means adding a value to
 * the list.
 */
#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/GameRunFixture.h"
#include "play/ModeTitleView.h"

namespace runtest {
namespace {

// A mode that came without a word of how it is played, and the control its hint names.
struct HintCase {
    Mode mode;
    // Searched for as a case-sensitive part of the hint's joined texts, so "TAP" also matches
    // inside a longer sentence.
    const char* control;
    // Chooses what firstTouch plays: true for a drag, false for a tap.
    bool drag;
};

class StartHintTest : public GameRunTest, public ::testing::WithParamInterface<HintCase> {
protected:
    // Builds the rectangle from two opposite corners, 0 and 2, which is enough for one that is not
    // rotated. The object must have a RectTransform, since the cast is not checked.
    static engine::Rect onScreen(engine::GameObject* go) {
        engine::Vec3 c[4];
        static_cast<engine::RectTransform*>(go->transform())->getWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    // The player's first touch: a tap, or a short drag across the bottom of the screen.
    void firstTouch(bool drag) {
        if (!drag) {
            tap();
            return;
        }
        engine::Input::pointerDown(1, {270.0f, 150.0f});
        for (int i = 1; i <= 6; ++i) {
            frames(1);
            engine::Input::pointerMove(1, {270.0f + 10.0f * static_cast<float>(i), 150.0f});
        }
        // The last move, to x = 330, comes after the loop's last frame, so one more frame lets it
        // be handled before the pointer goes up at the same place.
        frames(1);
        engine::Input::pointerUp(1, {330.0f, 150.0f});
        frames(1);
    }
};

TEST_P(StartHintTest, TheFirstRunNamesTheModesControlUntilTheFirstTouch) {
    const HintCase& c = GetParam();
    AppModel::ActiveMode(c.mode);
    AppModel::ActiveLevel = 0;
    loadGame();
    engine::GameObject* hint = mode()->startHint();
    ASSERT_TRUE(hint) << "no start hint";
    std::string words;
    // The line break between texts keeps the end of one and the start of the next from forming the
    // control word together.
    for (engine::Text* text : hint->getComponentsInChildren<engine::Text>())
        words += text->text + "\n";
    EXPECT_NE(words.find(c.control), std::string::npos) << words;

    // Wholly on the screen.
    engine::Canvas* canvas = hint->getComponentInParent<engine::Canvas>();
    ASSERT_TRUE(canvas);
    // The canvas's own rectangle serves as the screen, so both sides of the comparison are in the
    // same units whatever the canvas's scale.
    const engine::Rect screen = onScreen(canvas->gameObject());
    for (engine::Text* text : hint->getComponentsInChildren<engine::Text>()) {
        const engine::Rect r = onScreen(text->gameObject());
        EXPECT_TRUE(r.xMin() >= screen.xMin() && r.xMax() <= screen.xMax() && r.yMin() >= screen.yMin() &&
                    r.yMax() <= screen.yMax())
            << text->text;
    }

    firstTouch(c.drag);
    // Gives the hint half a second at 60 frames a second to go; it need not vanish on the frame of
    // the touch.
    frames(30);
    EXPECT_EQ(mode()->startHint(), nullptr) << "the first touch takes the hint away";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartHintTest,
    ::testing::Values(HintCase{Mode::Control, "TAP", false}, HintCase{Mode::Escape, "TAP", false},
                      HintCase{Mode::Tower, "TAP", false}, HintCase{Mode::Dungeon, "TAP", false},
                      HintCase{Mode::Valentines, "TAP", false}, HintCase{Mode::Brick, "DRAG", true},
                      HintCase{Mode::Brick2, "DRAG", true}, HintCase{Mode::Ski, "DRAG", true}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return AppModel::ModeEnumName(info.param.mode); });

// The mode's title at the start of a run stands in the view, under the score row, across its middle.
class ModeTitleTest : public GameRunTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(ModeTitleTest, TheTitleStartsWhollyInViewUnderTheScoreRow) {
    AppModel::ActiveMode(GetParam());
    AppModel::ActiveLevel = 0;
    loadGame();
    ModeTitleView* title = mode()->modeTitleStart.get();
    ASSERT_TRUE(title);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    // The box starts inside out, so the first text sets all four edges. If no text qualifies, left
    // stays 1 and right 0, and the check for an empty title below fails.
    float left = 1.0f, right = 0.0f, bottom = 1.0f, top = 0.0f;
    auto take = [&](const std::vector<engine::Ref<engine::TextRenderer>>& texts) {
        // Inactive and empty texts are left out, because their bounds would stretch the box
        // without anything being visible there.
        for (const auto& t : texts)
            if (t && t->isActiveAndEnabled() && !t->text.empty()) {
                const engine::Bounds b = t->bounds();
                const engine::Vec3 lo = camera->worldToViewportPoint(b.min());
                const engine::Vec3 hi = camera->worldToViewportPoint(b.max());
                left = std::min(left, lo.x), right = std::max(right, hi.x);
                bottom = std::min(bottom, lo.y), top = std::max(top, hi.y);
            }
    };
    take(title->letters);
    take(title->digits);
    ASSERT_LT(left, right) << "the title shows nothing";
    EXPECT_GE(left, 0.0f);
    EXPECT_LE(right, 1.0f);
    EXPECT_GE(bottom, 0.0f);
    EXPECT_LE(top, 0.9f) << "the score row covers the top tenth";
    // A title from 0.2 to 0.7 has its middle at 0.45 and passes; one from 0.1 to 0.6 has it at
    // 0.35 and fails.
    EXPECT_NEAR((left + right) / 2, 0.5f, 0.1f)
        << "across the middle of the view: " << left << " to " << right;
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTitleTest,
                         ::testing::Values(Mode::Control, Mode::Holiday, Mode::Lava, Mode::UpDown),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             // The mode's name becomes part of the test's name, so a failure tells
                             // which mode it was.
                             return AppModel::ModeEnumName(info.param);
                         });

} // namespace
} // namespace runtest
