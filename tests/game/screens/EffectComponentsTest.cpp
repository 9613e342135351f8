/*
 * Checks small visual components one at a time: recolouring of sprites and particles, particles
 * drawn to a parent, objects and stars that fly to a target, and the outro dialog's balance. Most
 * tests build a bare object, add the component, set its public fields and then read the result
 * from the renderer, particle system or transform; the confetti comes from a template instead.
 * Where motion matters, frames() steps the time at sixty frames to the second, and the frame
 * counts are chosen around the moments being checked.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ColorModel.h"
#include "framework/Colors.h"
#include "obstacles/ParticleSystemRecolor.h"
#include "obstacles/SpriteRecolor.h"
#include "playerdata/Inventory.h"
#include "screens/AnimRewardStar.h"
#include "screens/GameModeOutroDialog.h"
#include "screens/MoveTo.h"
#include "screens/ParticleAttractor.h"
#include "screens/ParticleSystemRecolor4.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace {

using engine::Color;
using engine::GameObject;

class EffectComponentsTest : public testsupport::EngineTest {};

TEST_F(EffectComponentsTest, AFadingRecolouredSpriteSinksIntoTheBackground) {
    GameObject* go = GameObject::create("sprite");
    auto* sprite = go->addComponent<engine::SpriteRenderer>();
    auto* recolor = go->addComponent<SpriteRecolor>();
    recolor->baseColor = Color(1, 0, 0, 1);
    const Color back = PrismhopCamera::getBackgroundColor();
    struct Case {
        float alpha;
        float towardBack;
        float shownAlpha;
    };
    // The share of background is one minus the alpha. At 0.5 the sprite is half red, half
    // background and still fully opaque; at 0.05 it is 95 percent background and its own alpha
    // drops to 0.05 as well. Fading is thus done by mixing colours until the sprite is nearly
    // gone.
    for (const Case& c : {Case{1.0f, 0.0f, 1.0f}, Case{0.5f, 0.5f, 1.0f}, Case{0.05f, 0.95f, 0.05f}}) {
        SCOPED_TRACE(c.alpha);
        recolor->setAlpha(c.alpha);
        const Color want = Color::lerp(Color(1, 0, 0, 1), back, c.towardBack);
        EXPECT_NEAR(sprite->color.r, want.r, 1e-4f);
        EXPECT_NEAR(sprite->color.g, want.g, 1e-4f);
        EXPECT_NEAR(sprite->color.a, c.shownAlpha, 1e-4f);
    }
    recolor->manageAlpha = false;
    sprite->color = Color::white();
    recolor->setAlpha(0.2f);
    EXPECT_EQ(sprite->color, Color::white()) << "fading is left to others";
}

TEST_F(EffectComponentsTest, ARecolouredParticleSystemKeepsTheDesignersAlpha) {
    GameObject* go = GameObject::create("particles");
    auto* ps = go->addComponent<engine::ParticleSystem>();
    ps->main.startColor = engine::MinMaxGradient(Color(1, 1, 1, 0.4f));
    auto* recolor = go->addComponent<ParticleSystemRecolor>();
    recolor->setNewColor(Color(0, 0, 1, 1));
    EXPECT_EQ(ps->main.startColor.color, Color(0, 0, 1, 0.4f));
    recolor->overrideAlpha = true;
    // With the override on, the new colour's own alpha of 1 replaces the 0.4 kept above.
    recolor->setNewColor(Color(0, 1, 0, 1));
    EXPECT_EQ(ps->main.startColor.color, Color(0, 1, 0, 1));

    // An effect recoloured before it is first shown: the component has not woken yet.
    GameObject* hidden = GameObject::create("hidden particles");
    // Must come before the components are added, so that they do not wake. setNewColor then has to
    // find the particle system and its 0.4 alpha by itself.
    hidden->setActive(false);
    auto* later = hidden->addComponent<engine::ParticleSystem>();
    later->main.startColor = engine::MinMaxGradient(Color(1, 1, 1, 0.4f));
    hidden->addComponent<ParticleSystemRecolor>()->setNewColor(Color(1, 0, 0, 1));
    EXPECT_EQ(later->main.startColor.color, Color(1, 0, 0, 0.4f));
}

TEST_F(EffectComponentsTest, FourBandRecolourKeepsTheDesignersStartColourMode) {
    using Mode = engine::MinMaxGradient::Mode;
    for (Mode mode : {Mode::Color, Mode::Gradient, Mode::TwoColors, Mode::RandomColor}) {
        SCOPED_TRACE(static_cast<int>(mode));
        GameObject* go = GameObject::create("particles");
        auto* ps = go->addComponent<engine::ParticleSystem>();
        ps->main.startColor.mode = mode;
        go->addComponent<ParticleSystemRecolor4>();
        EXPECT_EQ(ps->main.startColor.mode, mode);
        const auto& bands = ps->main.startColor.gradient;
        // The gradient is filled in every mode, including those that are not Gradient. Exact
        // equality at 0.1 and 0.9 needs flat colour there: a blend between neighbouring keys would
        // give a mixed colour.
        EXPECT_EQ(bands.evaluate(0.1f), ColorModel::getColor(ColorModel::Preset::Blue));
        EXPECT_EQ(bands.evaluate(0.9f), ColorModel::getColor(ColorModel::Preset::Purple));
    }
}

// The game's confetti picks each piece from the four play colours, whatever colours the template holds.
TEST_F(EffectComponentsTest, TheConfettiFallsInThePlayColours) {
    GameObject* confetti = engine::Templates::instantiate("fx/confetti-particles");
    ASSERT_TRUE(confetti);
    confetti->setActive(true);
    frames(2);
    auto* ps = confetti->getComponent<engine::ParticleSystem>();
    ASSERT_TRUE(ps);
    std::vector<engine::Particle> pieces(64);
    // getParticles returns how many it wrote, at most 64; the unused rest is cut off so that blank
    // entries are not judged as pieces.
    pieces.resize(static_cast<size_t>(ps->getParticles(pieces.data(), 64)));
    ASSERT_GE(pieces.size(), 16u);
    using P = ColorModel::Preset;
    std::set<int> bands;
    for (const engine::Particle& piece : pieces) {
        int band = -1;
        const P presets[] = {P::Blue, P::Gold, P::Pink, P::Purple};
        for (int i = 0; i < 4; ++i)
            if (piece.startColor == ColorModel::getColor(presets[i]))
                band = i;
        EXPECT_GE(band, 0) << "a piece outside the play colours";
        bands.insert(band);
    }
    // Three, not four, because the picks are random: with 16 even picks one colour is missing
    // about 4 times in 100, while two missing colours are rarer than 1 in 10,000.
    EXPECT_GE(bands.size(), 3u) << "the pieces pick among the colours";
}

TEST_F(EffectComponentsTest, AnAttractedParticleReachesItsParentJustAsItsLifeEnds) {
    GameObject* attractor = GameObject::create("attractor");
    attractor->transform()->setPosition({3, 1, 0});
    GameObject* go = GameObject::create("sparks", attractor->transform());
    go->transform()->setLocalPosition({1, 0, 0});
    auto* ps = go->addComponent<engine::ParticleSystem>();
    // No particle may be emitted beside the one placed by hand, since position() expects exactly
    // one.
    ps->emission.enabled = false;
    go->addComponent<ParticleAttractor>();
    ASSERT_TRUE(ps->isPlaying());
    // One still particle where the system is, with a second to live; the particles live in the
    // system's own space, where the attractor is one unit to the left.
    engine::Particle spark;
    spark.startLifetime = spark.remainingLifetime = 1.0f;
    ps->setParticles(&spark, 1);
    auto position = [&] {
        engine::Particle now;
        EXPECT_EQ(ps->getParticles(&now, 1), 1);
        return now.position;
    };
    frames(30);
    EXPECT_NEAR(position().x, -0.5f, 0.02f) << "half way after half its life";
    EXPECT_NEAR(position().y, 0.0f, 1e-4f);
    // This makes 58 of the particle's 60 frames. It is still alive to be read and, at about -0.97,
    // within the tolerance of -1; two frames later there would be nothing left to read.
    frames(28);
    EXPECT_NEAR(position().x, -1.0f, 0.05f) << "at the attractor as it dies";

    // The local spark still holds its starting values, so setting it again puts a fresh particle
    // at the origin.
    ps->setParticles(&spark, 1);
    ps->pause();
    frames(10);
    EXPECT_EQ(position().x, 0.0f) << "only while the system plays";
}

TEST_F(EffectComponentsTest, MoveToFliesToItsTargetAfterItsDelayAndThenGoes) {
    GameObject* target = GameObject::create("target");
    target->transform()->setPosition({4, 0, 0});
    GameObject* go = GameObject::create("flyer");
    // Kept inactive until the fields are set, so that the component first runs with its target,
    // delay and duration in place.
    go->setActive(false);
    auto* move = go->addComponent<MoveTo>();
    move->targetObject = target;
    // Equal ends leave no spread in either range, so the times are fixed: at frame 15 (0.25 s) it
    // still waits, at frame 60 (1 s) it is half a second into its flight and at x = 2, and by
    // frame 105 (1.75 s) it is past its end at 1.5 s.
    move->delayRange = {0.5f, 0.5f};
    move->durationRange = {1.0f, 1.0f};
    go->setActive(true);
    // The Ref turns false once the object is destroyed, which a raw pointer could not show.
    engine::Ref<GameObject> flyer(go);
    frames(15);
    EXPECT_FLOAT_EQ(flyer->transform()->position().x, 0.0f) << "waiting out its delay";
    frames(45);
    EXPECT_NEAR(flyer->transform()->position().x, 2.0f, 0.1f) << "half way, linear";
    frames(45);
    EXPECT_FALSE(flyer) << "gone once it arrived";

    // Without a target there is nowhere to go: it stays, whole.
    GameObject* lost = GameObject::create("lost");
    lost->addComponent<MoveTo>();
    engine::Ref<GameObject> kept(lost);
    frames(120);
    EXPECT_TRUE(kept);
}

TEST_F(EffectComponentsTest, ARewardStarToldNotToFlyStaysInvisibleAndCallsNothing) {
    GameObject* go = GameObject::create("star");
    auto* star = go->addComponent<AnimRewardStar>();
    star->image = go->addComponent<engine::Image>();
    frames(1);
    GameObject* from = GameObject::create("from");
    GameObject* to = GameObject::create("to");
    to->transform()->setPosition({10, 0, 0});
    int done = 0;
    star->fly(false, from->transform(), to->transform(), [&] { ++done; });
    frames(90);
    EXPECT_EQ(star->image->color.a, 0.0f);
    EXPECT_FALSE(star->running);
    EXPECT_EQ(done, 0);

    // The same star is used again, so a refused flight must leave it able to fly. The callback
    // comes once, within 62 frames, and the star ends at the target, switched off.
    star->fly(true, from->transform(), to->transform(), [&] { ++done; });
    frames(30);
    EXPECT_GT(star->image->color.a, 0.3f) << "half way it has faded half in";
    frames(32);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_NEAR(go->transform()->position().x, 10.0f, 1e-3f);
}

TEST_F(EffectComponentsTest, AnOutroWithNothingEarnedOpensAsAPlainDialogWithTheBalance) {
    Inventory::Instance().currencyData.stars = 1234;
    GameObject* go = GameObject::create("outro");
    go->addComponent<engine::CanvasGroup>();
    auto* dialog = go->addComponent<GameModeOutroDialog>();
    dialog->starBalance = GameObject::create("balance", go->transform())->addComponent<engine::Text>();
    dialog->animStar = GameObject::create("star", go->transform())->transform();
    go->setActive(false);
    dialog->show(true, false, 0, "ALL LEVELS DONE");
    EXPECT_EQ(dialog->starBalance->text, "1,234");
    EXPECT_TRUE(dialog->isShown());
    frames(30);
    // Read again after half a second: with nothing earned the balance must not start counting.
    EXPECT_EQ(dialog->starBalance->text, "1,234");
    EXPECT_TRUE(dialog->animStar->gameObject()->activeSelf()) << "no star flies";
}

} // namespace
