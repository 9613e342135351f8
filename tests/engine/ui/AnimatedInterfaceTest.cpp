/*
 * Runs tweens on canvas objects for 30 frames, about 0.5 s and so twice their 0.25 s length, then
 * checks which property they changed.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/anim/Tween.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

class AnimatedInterfaceTest : public uitest::UITest {};

TEST_F(AnimatedInterfaceTest, ObjectFadesPreferTheGroupOverTheGraphic) {
    Canvas* canvas = makeCanvas();
    Image* dialog = makeImage("Dialog", canvas->transform(), {}, {400, 400});
    auto* group = dialog->gameObject()->addComponent<CanvasGroup>();
    // The image and the group both carry an alpha, so a fade of the whole object must choose one:
    // the group ends at 0 while the image keeps 1.
    Tween::fade(dialog->gameObject(), 0.0f, 0.25f).setEase(Ease::Linear);
    frames(30);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(dialog->color.a, 1.0f);
}

TEST_F(AnimatedInterfaceTest, ColourTweensRecolourGraphicsUnderTheirTint) {
    Canvas* canvas = makeCanvas();
    Image* banner = makeImage("Banner", canvas->transform(), {}, {400, 100});
    Tween::color(banner, Color(1, 0, 0), 0.25f).setEase(Ease::Linear);
    frames(30);
    EXPECT_EQ(banner->color, Color(1, 0, 0));
    EXPECT_EQ(banner->tint(), Color::white());
}

} // namespace
