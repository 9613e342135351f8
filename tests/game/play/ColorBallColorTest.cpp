// Colour resolution and painting, invincibility, power-up objects, skins, trails and particles.
#include <set>

#include "ColorBallFixture.h"
#include "PresetResolutionCases.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "play/TutorialHelper.h"
#include "playerdata/TrailModel.h"

using namespace balltest;
using engine::Color;
using P = ColorModel::Preset;

namespace {

// Compares colours without their alpha, which many of these tests check separately because
// painting often keeps the old alpha.
bool sameRgb(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f;
}

class ColorBallColorTest : public BallTest {
protected:
    engine::SpriteRenderer* sprite() const { return ball->sprite.get(); }

    // An inactive template of a trail object: a trail renderer and particle systems of both spaces.
    engine::GameObject* trailTemplate(const std::string& name) {
        // The ribbon and the particle systems start half or a quarter opaque (0x80 is 128/255,
        // 0x40 is 64/255), so a test can tell whether tinting kept their alpha. One system
        // simulates in world space; the other keeps the default local space and fades out through
        // its lifetime gradient, since the two are tinted differently.
        engine::Json doc = {
            {"name", name},
            {"children",
             {{{"name", "ribbon"},
               {"components", {{{"type", "TrailRenderer"}, {"startColor", "#FF000080"}}}}},
              {{"name", "world"},
               {"components",
                {{{"type", "ParticleSystem"},
                  {"main", {{"simulationSpace", 1}, {"startColor", "#00FF0040"}}}}}}},
              {{"name", "local"},
               {"components",
                {{{"type", "ParticleSystem"},
                  {"main", {{"startColor", "#00FF0040"}}},
                  {"colorOverLifetime",
                   {{"enabled", true},
                    {"color",
                     {{"mode", 1},
                      {"gradient",
                       {{"colorKeys", {{{"color", "#FFFFFF"}, {"time", 0}}}},
                        {"alphaKeys", {{{"alpha", 1}, {"time", 0}}, {{"alpha", 0}, {"time", 1}}}}}}}}}}}}}}}},
        };
        return engine::Templates::fromJson(doc, name);
    }
};

TEST_F(ColorBallColorTest, PresetsResolveToConcretePlayColours) {
    std::vector<P> raised;
    auto handle = TutorialHelper::OnColorChange.add([&raised](P p) { raised.push_back(p); });
    for (const auto& c : testcases::presetResolutions()) {
        std::set<P> seen;
        // Some presets stand for a random choice, so each is set many times. With three equally
        // likely results, the chance of missing one in 40 tries is about 3 x (2/3)^40, less than
        // one in a million.
        for (int i = 0; i < 40; ++i) {
            ball->setColor(c.preset);
            ASSERT_TRUE(c.allowed.count(ball->colorType)) << static_cast<int>(c.preset);
            // Listeners get the resolved colour, not the preset that was asked for, which may be
            // one of the random ones.
            ASSERT_EQ(raised.back(), ball->colorType) << "the stored preset is announced";
            seen.insert(ball->colorType);
        }
        EXPECT_EQ(seen, c.allowed) << "every member comes up for " << static_cast<int>(c.preset);
    }
    // The handler writes to a local vector by reference, so it must be removed before that vector
    // goes out of scope.
    TutorialHelper::OnColorChange.remove(handle);
}

TEST_F(ColorBallColorTest, SetColorKeepsTheAlphaAndSwitchColorRestoresIt) {
    auto* outline =
        engine::GameObject::create("outline", ball->transform())->addComponent<engine::SpriteRenderer>();
    ball->tutorialOutline = outline;
    // An alpha unlike the palette's shows which call keeps it: setColor() changes the rgb and
    // leaves 0.3, while switchColor() writes the whole palette colour.
    sprite()->color.a = 0.3f;
    ball->setColor(P::Gold);
    EXPECT_TRUE(sameRgb(sprite()->color, ColorModel::getColor(P::Gold)));
    EXPECT_FLOAT_EQ(sprite()->color.a, 0.3f);
    EXPECT_EQ(outline->color, sprite()->color);
    EXPECT_EQ(ball->getColor(), sprite()->color);

    ball->switchColor(P::Pink);
    EXPECT_EQ(sprite()->color, ColorModel::getColor(P::Pink));
    EXPECT_TRUE(sameRgb(outline->color, ColorModel::getColor(P::Gold)))
        << "a switch leaves the outline alone";

    // The flag takes effect at the next setColor(), which then uses the inverted form of the
    // palette colour.
    ball->invertColorType = true;
    ball->setColor(P::Blue);
    EXPECT_TRUE(sameRgb(sprite()->color, ColorModel::getColor(P::Blue, true)));

    ball->setAlpha(0.0f);
    EXPECT_EQ(sprite()->color, ColorModel::getColor(P::Blue, true).withAlpha(0.0f));
}

TEST_F(ColorBallColorTest, DebugInvincibilityShowsTheBallHalfTransparent) {
    // This setting makes the ball invincible without a countdown, so the timer below stays at 0
    // and steps do not end it.
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    EXPECT_TRUE(ball->isInvincible());
    ball->setColor(P::Blue);
    EXPECT_FLOAT_EQ(sprite()->color.a, 0.5f);
    ball->switchColor(P::Gold);
    EXPECT_FLOAT_EQ(sprite()->color.a, 0.5f);
    step(3);
    EXPECT_TRUE(ball->isInvincible());
    EXPECT_EQ(ball->invincibleTimer, 0.0f);
}

TEST_F(ColorBallColorTest, InvincibilityRunsOutAndRestoresTheLook) {
    ball->setColor(P::Blue);
    ball->setInvincible(0.1f);
    EXPECT_TRUE(ball->isInvincible());
    sprite()->color = Color{1, 1, 1, 0.7f}; // a mode's flashing
    // A step here is 0.02 s. After four steps 0.08 s of the 0.1 s have gone and the ball is still
    // protected; after six, 0.12 s, it is not.
    step(4);
    EXPECT_TRUE(ball->isInvincible());
    step(2);
    EXPECT_FALSE(ball->isInvincible());
    EXPECT_TRUE(sameRgb(sprite()->color, ColorModel::getColor(P::Blue)));
    // Running out repaints the ball in its own colour over the white but keeps the current alpha,
    // so a mode that flashes the ball must restore the alpha itself.
    EXPECT_FLOAT_EQ(sprite()->color.a, 0.7f);

    ball->setInvincible(5.0f);
    ball->stopInvincible();
    EXPECT_FALSE(ball->isInvincible());
    ball->setInvincible(5.0f);
    ball->Deactivate();
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_FALSE(ball->isInvincible());
    // Set while the ball is inactive, to show that Activate() clears invincibility too and does
    // not rely on Deactivate() having done so. Activate() also brings the alpha back from 0.7 to
    // 1.
    ball->setInvincible(5.0f);
    ball->Activate();
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    EXPECT_FALSE(ball->isInvincible());
    EXPECT_FLOAT_EQ(sprite()->color.a, 1.0f);

    // Screenshot mode counts as invincible although no timer was started.
    SettingsModel::Instance().screenshotMode = true;
    EXPECT_TRUE(ball->isInvincible());
}

TEST_F(ColorBallColorTest, PowerupsTimeOutOnceOrNever) {
    struct Case {
        float limit;
        int stepsToTimeout; // 0: never
    };
    // 0.04 is two steps exactly: the timer lands on 0, not below it.
    const Case cases[] = {{0.0f, 0}, {-1.0f, 0}, {2.0f, 100}, {0.04f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        mode->timeouts = 0;
        engine::GameObject* obj = engine::GameObject::create("powerup");
        ball->trackPowerupObject(mode, Collectible::Type::BrickPowerupMagnet, obj, false, c.limit);
        EXPECT_EQ(obj->transform()->parent(), ball->transform());
        if (c.stepsToTimeout > 0) {
            step(c.stepsToTimeout - 1);
            EXPECT_EQ(mode->timeouts, 0);
            // Adding up 100 steps in floats may leave a tiny rest on the timer, so the long case
            // is allowed one extra step. The two-step case has to time out exactly on its second
            // step, which needs a test that includes zero.
            step(c.stepsToTimeout == 100 ? 2 : 1);
            EXPECT_EQ(mode->timeouts, 1);
            EXPECT_EQ(mode->lastTimeoutType, Collectible::Type::BrickPowerupMagnet);
            // On timeout the ball lets go of the object, hides it and detaches it, but does not
            // destroy it: obj can still be read here.
            EXPECT_EQ(ball->powerupObject.get(), nullptr);
            EXPECT_FALSE(obj->activeSelf());
            EXPECT_EQ(obj->transform()->parent(), nullptr);
        }
        // 120 steps are 2.4 s, longer than the largest limit. A limit that should never end has
        // the time to fail, and a finished one has the time to report twice.
        step(120);
        EXPECT_EQ(mode->timeouts, c.stepsToTimeout > 0 ? 1 : 0);
        // The cases without a limit still hold their object here, so it is dropped before the next
        // one is tracked.
        ball->clearPowerupObject();
    }
}

TEST_F(ColorBallColorTest, ASecondPowerupReplacesTheFirstAndTakesTheBallColour) {
    ball->setColor(P::Purple);
    // A faint ball shows that the power-up takes the ball's rgb but is painted fully opaque.
    sprite()->color.a = 0.4f;
    engine::GameObject* first = engine::GameObject::create("first");
    engine::GameObject* second = engine::GameObject::create("second");
    auto* s1 = second->addComponent<engine::SpriteRenderer>();
    auto* s2 =
        engine::GameObject::create("inner", second->transform())->addComponent<engine::SpriteRenderer>();
    // An odd scale, so that the reset to 1 under the ball can be seen. The position is set back to
    // the centre in the same way.
    second->transform()->setLocalScale({3, 3, 3});

    ball->trackPowerupObject(mode, Collectible::Type::BrickPowerupGrow, first, true, -1.0f);
    ball->trackPowerupObject(mode, Collectible::Type::BrickPowerupShrink, second, true, -1.0f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform()->parent(), nullptr);
    EXPECT_EQ(second->transform()->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(second->transform()->localScale(), (Vec3{1, 1, 1}));
    // Of the two sprites the ball remembers the one on the root object. Both are coloured when
    // tracking begins, but later colour changes reach just the remembered one, so the inner sprite
    // stays purple.
    EXPECT_EQ(ball->powerupSprite.get(), s1);
    EXPECT_EQ(s1->color, ColorModel::getColor(P::Purple).withAlpha(1.0f));
    EXPECT_EQ(s2->color, ColorModel::getColor(P::Purple).withAlpha(1.0f));

    ball->setColor(P::Gold);
    EXPECT_EQ(s1->color, ColorModel::getColor(P::Gold)) << "the power-up sprite follows the ball";
    EXPECT_TRUE(sameRgb(s2->color, ColorModel::getColor(P::Purple)));
}

TEST_F(ColorBallColorTest, SkinDressesTheBallAndItsTrail) {
    CustomBallModel::BallItem skin;
    skin.sprite = engine::Sprite::softDisc();
    skin.trailPrefab = trailTemplate("skin-trail");
    skin.tintTrail = true;

    ball->customize(skin);
    EXPECT_EQ(sprite()->sprite, skin.sprite);
    ASSERT_TRUE(ball->trail);
    EXPECT_EQ(ball->trail->transform()->parent(), ball->transform());
    EXPECT_EQ(ball->trail->transform()->localPosition(), (Vec3{0, 0, 0}));
    // The trail renderer and both particle systems sit on children of the template, so the ball
    // collects them from the whole hierarchy of the new trail.
    EXPECT_EQ(ball->trailTrails.size(), 1u);
    EXPECT_EQ(ball->trailParticles.size(), 2u);
    // The ball stores the opposite of the skin's flag: tintTrail true becomes disableTrailTint
    // false.
    EXPECT_FALSE(ball->disableTrailTint);

    ball->setColor(P::Pink);
    const Color pink = ColorModel::getColor(P::Pink);
    engine::TrailRenderer* ribbon = ball->trailTrails[0].get();
    EXPECT_TRUE(sameRgb(ribbon->startColor, pink));
    EXPECT_FLOAT_EQ(ribbon->startColor.a, 128.0f / 255.0f) << "the trail keeps its own alpha";

    engine::ParticleSystem* world = ball->trailParticles[0].get();
    engine::ParticleSystem* local = ball->trailParticles[1].get();
    // The test does not rely on the order in which the ball collected the two systems, so it swaps
    // the pointers when the local one came first.
    if (world->main.simulationSpace != engine::ParticleSimulationSpace::World)
        std::swap(world, local);
    EXPECT_TRUE(sameRgb(world->main.startColor.color, pink));
    EXPECT_FLOAT_EQ(world->main.startColor.color.a, 64.0f / 255.0f);
    // Local-space trails take their colour from the lifetime gradient, start colours go white.
    const engine::Gradient& life = local->colorOverLifetime.color.gradient;
    // The template has one white colour key; the tinted gradient has two, both pink, which gives a
    // constant colour over the lifetime. The alpha keys are carried over, so particles still fade
    // to 0 at the end.
    ASSERT_EQ(life.colorKeys().size(), 2u);
    EXPECT_TRUE(sameRgb(life.colorKeys()[0].color, pink));
    EXPECT_TRUE(sameRgb(life.colorKeys()[1].color, pink));
    ASSERT_EQ(life.alphaKeys().size(), 2u);
    EXPECT_FLOAT_EQ(life.alphaKeys()[1].alpha, 0.0f);
    // The start colour multiplies the lifetime colour, so it has to be white or the pink would be
    // tinted a second time. Its alpha of 64/255 is kept.
    EXPECT_TRUE(sameRgb(local->main.startColor.color, Color::white()));
    EXPECT_FLOAT_EQ(local->main.startColor.color.a, 64.0f / 255.0f);

    // Trails are repainted only when the colour changed.
    ribbon->startColor = Color{0, 0, 0, 1};
    ball->setColor(P::Pink);
    EXPECT_EQ(ribbon->startColor, (Color{0, 0, 0, 1}));
    ball->setColor(P::Blue);
    EXPECT_TRUE(sameRgb(ribbon->startColor, ColorModel::getColor(P::Blue)));

    // A new skin replaces the trail object.
    // Held by a reference, which clears when the object goes (a raw pointer would read freed memory).
    engine::Ref<engine::GameObject> old = ball->trail.get();
    ASSERT_TRUE(old);
    skin.trailPrefab = nullptr;
    ball->customize(skin);
    EXPECT_FALSE(ball->trail);
    EXPECT_TRUE(ball->trailTrails.empty());
    // Destruction may wait for the end of a step, so the old trail is either gone already or
    // marked to go. After one step the reference must be empty.
    EXPECT_TRUE(!old || old->destroyRequested());
    step(1);
    EXPECT_FALSE(old);
}

TEST_F(ColorBallColorTest, TrailRenderersWithoutParticlesRepaintEveryTime) {
    CustomBallModel::BallItem skin;
    // This trail has a renderer but no particle systems. The shortcut for an unchanged colour does
    // not apply to it, so a second setColor() with gold paints over the black mark.
    engine::Json doc = {{"name", "ribbon-only"}, {"components", {{{"type", "TrailRenderer"}}}}};
    skin.trailPrefab = engine::Templates::fromJson(doc, "ribbon-only");
    ball->customize(skin);
    ASSERT_EQ(ball->trailTrails.size(), 1u);
    engine::TrailRenderer* ribbon = ball->trailTrails[0].get();
    ball->setColor(P::Gold);
    ribbon->startColor = Color{0, 0, 0, 1};
    ball->setColor(P::Gold);
    EXPECT_TRUE(sameRgb(ribbon->startColor, ColorModel::getColor(P::Gold)));
}

TEST_F(ColorBallColorTest, UntintedSkinTrailsAndTapEffectsKeepTheirColours) {
    CustomBallModel::BallItem skin;
    skin.trailPrefab = trailTemplate("plain-trail");
    skin.tintTrail = false;
    ball->customize(skin);
    EXPECT_TRUE(ball->disableTrailTint);
    ball->setColor(P::Purple);
    // The ribbon keeps the template's red and its alpha of 128, although the ball itself has
    // turned purple.
    EXPECT_EQ(ball->trailTrails[0]->startColor, engine::Color::from32(255, 0, 0, 128));

    // An effect separate from the ball's own trail, built from the same kind of template. The
    // searches below include inactive children, so a hidden system cannot slip past the checks.
    engine::GameObject* fx = engine::instantiate(trailTemplate("fx"));
    ball->recolorCustomBallTapFX(fx);
    for (auto* ps : fx->getComponentsInChildren<engine::ParticleSystem>(true))
        EXPECT_TRUE(sameRgb(ps->main.startColor.color, Color{0, 1, 0, 1}));

    // The same flag controls both trails and tap effects. Once it is cleared, each system takes
    // the ball's purple as its start colour and keeps its alpha; the local one does not turn white
    // here, as it does in a trail.
    ball->disableTrailTint = false;
    ball->recolorCustomBallTapFX(fx);
    for (auto* ps : fx->getComponentsInChildren<engine::ParticleSystem>(true)) {
        EXPECT_TRUE(sameRgb(ps->main.startColor.color, ColorModel::getColor(P::Purple)));
        EXPECT_FLOAT_EQ(ps->main.startColor.color.a, 64.0f / 255.0f);
    }
}

TEST_F(ColorBallColorTest, TheChosenTrailOverridesTheSkinsTrail) {
    // The catalogue is never passed to the ball: customize() finds it through the model, so it
    // must exist and have its current item set before that call.
    auto* catalogue = engine::GameObject::create("trails")->addComponent<TrailModel>();
    TrailModel::TrailItem chosen;
    chosen.itemID = "fire";
    chosen.trailPrefab = trailTemplate("fire-trail");
    chosen.tintTrail = false;
    catalogue->allTrails = {chosen};
    catalogue->currentItemID = "fire";

    CustomBallModel::BallItem skin;
    skin.sprite = engine::Sprite::softDisc();
    skin.tintTrail = true;
    // With this flag the ball keeps its own picture and ignores the skin's sprite, while the trail
    // choice below still applies.
    ball->overrideCustomBall = true;
    const auto templatePicture = sprite()->sprite;
    ball->customize(skin);
    EXPECT_EQ(sprite()->sprite, templatePicture) << "the template's picture stays";
    ASSERT_TRUE(ball->trail);
    // A search that may match only at position 0 tests for a prefix, because the name of an
    // instance can carry something after the template's name.
    EXPECT_EQ(ball->trail->name().rfind("fire-trail", 0), 0u);
    // The chosen trail brings its own tint setting: its tintTrail is false and wins over the
    // skin's true.
    EXPECT_TRUE(ball->disableTrailTint);

    // A chosen trail with no templates leaves the skin's.
    catalogue->allTrails[0].trailPrefab = nullptr;
    ball->customize(skin);
    EXPECT_FALSE(ball->trail);
    EXPECT_FALSE(ball->disableTrailTint);
}

TEST_F(ColorBallColorTest, ModeTrailAndIndicatorTakeTheColour) {
    ASSERT_TRUE(ball->modeTrail);
    ball->modeTrail->startColor = Color{1, 1, 1, 0.25f};
    engine::GameObject* arrow = engine::GameObject::create("arrow", ball->transform());
    auto* arrowSprite = arrow->addComponent<engine::SpriteRenderer>();
    ball->ballDirectionIndicator = arrow;
    // The flag covers the skin's trail. The mode's trail is still recoloured with it set, and
    // keeps its alpha of 0.25.
    ball->disableTrailTint = true;

    ball->setColor(P::Gold);
    EXPECT_TRUE(sameRgb(ball->modeTrail->startColor, ColorModel::getColor(P::Gold)));
    EXPECT_FLOAT_EQ(ball->modeTrail->startColor.a, 0.25f);
    EXPECT_EQ(arrowSprite->color, Color::white()) << "only when asked to";
    ball->recolorBallDirectionIndicator = true;
    // Gold is already the ball's colour, yet the indicator is painted now: unlike a trail with
    // particles, it is not skipped when the colour stays the same.
    ball->setColor(P::Gold);
    EXPECT_TRUE(sameRgb(arrowSprite->color, ColorModel::getColor(P::Gold)));
}

TEST_F(ColorBallColorTest, TutorialShowsAndHidesTheOutline) {
    engine::GameObject* outline = engine::GameObject::create("outline", ball->transform());
    ball->tutorialOutline = outline->addComponent<engine::SpriteRenderer>();
    // Hidden first, so that the launch event must be what shows it.
    outline->setActive(false);
    TutorialHelper::OnTutorialLaunch.raise();
    EXPECT_TRUE(outline->activeSelf());
    TutorialHelper::OnTutorialComplete.raise();
    EXPECT_FALSE(outline->activeSelf());
    // The events are static and outlive a ball, so a disabled ball has to stop listening. The
    // outline was hidden by the completion just before, and the second launch must leave it so.
    ball->setEnabled(false);
    TutorialHelper::OnTutorialLaunch.raise();
    EXPECT_FALSE(outline->activeSelf()) << "a disabled ball does not listen";
    TutorialHelper::OnTutorialComplete.raise();
}

} // namespace
