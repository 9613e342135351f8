/*
 * Tests the free-standing helpers in Extensions: map counters, enum parsing, day numbers, timed
 * blends, reflections, 2D rotation, object activation and recolouring, together with the layer
 * masks of LayerModel. The pure functions run as plain tests, and those that draw random numbers
 * get a ScriptedRandom so their draws can be counted. The helpers that work on objects and
 * components run under the engine fixture, where Switches records the enable and disable calls
 * they cause.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScriptedRandom.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "framework/ColorModel.h"
#include "framework/Colors.h"
#include "framework/Extensions.h"
#include "framework/LayerModel.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;

TEST(ExtensionsTest, CountersAndLookups) {
    std::map<std::string, int> counts;
    Extensions::Increment(counts, std::string("a"));
    Extensions::Increment(counts, std::string("a"));
    Extensions::Decrement(counts, std::string("b"));
    EXPECT_EQ(counts["a"], 2);
    EXPECT_EQ(counts["b"], -1) << "a missing key starts at 0";
    EXPECT_EQ(Extensions::Get(counts, std::string("zz"), 7), 7);
    EXPECT_EQ(Extensions::Get(counts, std::string("a"), 7), 2);

    ColorModel::Preset p = ColorModel::Preset::Pink;
    // Parsing respects case, and a failure overwrites the Pink set above with None.
    EXPECT_FALSE(Extensions::TryParse("blue", p));
    EXPECT_EQ(p, ColorModel::Preset::None);
    EXPECT_TRUE(Extensions::TryParse("Blue", p));
    EXPECT_EQ(p, ColorModel::Preset::Blue);
}

TEST(ExtensionsTest, DayNumbersCountFromTheFirstOf2016) {
    using namespace std::chrono;
    // Builds a local calendar time with no time zone attached, so the day numbers do not depend on
    // where the test runs.
    const auto at = [](year_month_day d, hours h) { return local_days{d} + h; };
    EXPECT_EQ(Extensions::ScalarDay(at(2016y / January / 1, 12h)), 0);
    // One hour before the start of 2016 must already be day -1. Dividing and cutting towards zero
    // would give 0, so the count has to round down.
    EXPECT_EQ(Extensions::ScalarDay(at(2015y / December / 31, 23h)), -1);
    // January has 31 days and February 29 in 2016, which makes 60.
    EXPECT_EQ(Extensions::ScalarDay(at(2016y / March / 1, 0h)), 60) << "2016 is a leap year";
    EXPECT_EQ(Extensions::ScalarDay(at(2017y / January / 1, 0h)), 366);
}

// The vector gives the first level's span, the second level's span and the ramp length. With (2,
// 2, 0.5) the period is 4, and each ramp fills the last 0.5 of its span. At 1.75 the climb from 10
// to 20 is half done, which gives 15, and 5.75 is the same point one period later.
TEST(ExtensionsTest, TwoLevelBlendHoldsAndRamps) {
    const Vec3 vec(2, 2, 0.5f);
    struct Case {
        float t, expected;
    };
    for (const Case& c : std::vector<Case>{{1, 10}, {1.75f, 15}, {3, 20}, {3.75f, 15}, {4, 10}, {5.75f, 15}})
        EXPECT_NEAR(Extensions::BlendABC(vec, 10, 20, c.t), c.expected, 1e-4f) << c.t;
    float period = 3.5f;
    // The time is passed by reference and advanced before blending: 3.5 + 0.25 = 3.75, the middle
    // of the ramp back down. The next call reaches 4.25, which wraps to 0.25.
    EXPECT_NEAR(Extensions::BlendABCWithTime(vec, 0, 10, 20, period, 0.25f), 15, 1e-4f);
    EXPECT_NEAR(period, 3.75f, 1e-5f);
    Extensions::BlendABCWithTime(vec, 0, 10, 20, period, 0.5f);
    EXPECT_NEAR(period, 0.25f, 1e-5f) << "kept within the period";
}

TEST(ExtensionsTest, SafeReflections) {
    EXPECT_EQ(Extensions::ReflectSafe(Vec2(1, -1), Vec2(0, 1)), Vec2(1, 1));
    // Only motion into the surface is turned round. A velocity already pointing along the normal
    // would otherwise be sent back into the wall.
    EXPECT_EQ(Extensions::ReflectSafe(Vec2(1, 1), Vec2(0, 1)), Vec2(1, 1)) << "moving away: unchanged";
    EXPECT_EQ(Extensions::ReflectSafe(Vec2(0, -1e-7f), Vec2(0, 1)), Vec2(0, 0));
    // The dot product is 1.8 - 3.2 = -1.4, so this is an approach to a slanted surface, and the
    // length of 5 must survive the bounce.
    const Vec2 r = Extensions::ReflectSafe(Vec2(3, -4), Vec2(0.6f, 0.8f));
    EXPECT_NEAR(r.magnitude(), 5.0f, 1e-4f);
    ScriptedRandom noise({1.0f});
    const Vec2 n = Extensions::ReflectWithNoise(Vec2(1, -1), Vec2(0, 1), 0.5f);
    EXPECT_NEAR(n.magnitude(), Vec2(1, -1).magnitude(), 1e-5f) << "keeps the incoming speed";
    // Even with noise at the end of its range, the result must leave the surface and not enter it.
    EXPECT_GT(n.y, 0.0f);
    EXPECT_NE(n, Vec2(1, 1));
}

// The number of draws matters because a skipped or extra one would shift all later results from
// the same random sequence. Zero noise still takes its draw, while a velocity moving away returns
// before drawing.
TEST(ExtensionsTest, NoisyReflectionDrawsOnceEvenAtZeroNoiseAndSafeReflectionNever) {
    struct Case {
        const char* name;
        std::function<Vec2()> reflect;
        int draws;
    };
    const std::vector<Case> cases = {
        {"noise 0.5", [] { return Extensions::ReflectWithNoise(Vec2(1, -1), Vec2(0, 1), 0.5f); }, 1},
        {"noise 0", [] { return Extensions::ReflectWithNoise(Vec2(1, -1), Vec2(0, 1), 0.0f); }, 1},
        {"moving away", [] { return Extensions::ReflectWithNoise(Vec2(1, 1), Vec2(0, 1), 0.0f); }, 0},
        {"safe", [] { return Extensions::ReflectSafe(Vec2(1, -1), Vec2(0, 1)); }, 0},
    };
    for (const auto& c : cases) {
        // Two values are supplied although one draw at most is expected, so an extra draw shows up
        // in the count.
        ScriptedRandom random({0.5f, 0.5f});
        c.reflect();
        EXPECT_EQ(random.taken(), c.draws) << c.name;
    }
    ScriptedRandom random({0.25f});
    EXPECT_EQ(Extensions::ReflectWithNoise(Vec2(1, -1), Vec2(0, 1), 0.0f), Vec2(1, 1))
        << "zero noise: plain bounce";
}

TEST(ExtensionsTest, LookAtTurnsAboutTheViewAxis) {
    // The rotation turns the object's local right axis towards the target, so a target straight
    // above makes right point up.
    const engine::Quat q = Extensions::LookAt2D({}, Vec2(0, 0), Vec2(0, 5), 0.0f);
    const Vec3 right = q * Vec3::right();
    EXPECT_NEAR(right.x, 0, 1e-5f);
    EXPECT_NEAR(right.y, 1, 1e-5f);
    // Measured from down, clamped to 45 degrees: a target to the right turns down-right only.
    const engine::Quat c = Extensions::LookAt2D({}, Vec3(0, 0, 0), Vec3(5, 0, 0), 0.0f, Vec3(), 45.0f);
    EXPECT_NEAR((c * Vec3::right()).y, std::sqrt(0.5f), 1e-4f);
}

TEST(LayerModelTest, Masks) {
    // Layer numbers wrap at 32, so 33 selects the same bit as 1.
    EXPECT_EQ(LayerModel::MaskIn(33), LayerModel::MaskIn(1));
    // 0x07FFFFFF has bits 0 to 26 set, so bit 27 has been cleared.
    EXPECT_EQ(LayerModel::MaskOut(LayerModel::All, 27), 0x07FFFFFFu);
    EXPECT_EQ(LayerModel::MaskOut(LayerModel::All, LayerModel::Obstacles, LayerModel::Boundary),
              LayerModel::All & ~((1u << 15) | (1u << 9)));
    // Bits 15 and 9 are 0x8000 and 0x0200, together 0x8200.
    EXPECT_EQ(LayerModel::MaskIn(LayerModel::Obstacles) | LayerModel::MaskIn(LayerModel::Boundary), 0x8200u);
}

class ExtensionsObjectTest : public testsupport::EngineTest {};

// Counts how often its object was switched on and off.
class Switches : public engine::Behaviour {
public:
    int enables = 0, disables = 0;
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};

TEST_F(ExtensionsObjectTest, ActivationChangesOnlyTheObjectsOwnFlag) {
    auto* parent = engine::GameObject::create("parent");
    auto* child = engine::GameObject::create("child", parent->transform());
    auto* s = child->addComponent<Switches>();
    parent->setActive(false);
    // The object is handed back so that calls can be chained.
    EXPECT_EQ(Extensions::Activate(child), child);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy()) << "an active child under an inactive parent stays as it is";
    child->setActive(false);
    Extensions::Deactivate(child);
    EXPECT_FALSE(child->activeSelf());
    parent->setActive(true);
    // Null entries in a list are skipped.
    Extensions::Activate(std::vector<engine::GameObject*>{child, nullptr});
    // The first enable came when the component was added under an active parent. The second comes
    // only now, when both parent and child are active; neither step on its own was enough.
    EXPECT_EQ(s->enables, 2);
    const int disables = s->disables;
    Extensions::Disable(s);
    Extensions::Disable(s);
    // The second Disable finds the component already off, so onDisable runs once.
    EXPECT_EQ(s->disables, disables + 1);
    EXPECT_EQ(Extensions::Activate(nullptr), nullptr);
}

TEST_F(ExtensionsObjectTest, NamesAndSearches) {
    auto* a = engine::GameObject::create("a");
    auto* b = engine::GameObject::create("b", a->transform());
    auto* c = engine::GameObject::create("c", b->transform());
    // The number is how many ancestors to put in front of the name. A larger one than the
    // hierarchy has stops at the root.
    EXPECT_EQ(Extensions::getDeepName(c, 0), "c");
    EXPECT_EQ(Extensions::getDeepName(c, 1), "b/c");
    EXPECT_EQ(Extensions::getDeepName(c, 5), "a/b/c");
    EXPECT_EQ(Extensions::getDeepName(nullptr, 2), "(null object)");
    auto* onA = a->addComponent<Switches>();
    EXPECT_EQ(Extensions::GetComponentInSelfChildrenOrParent<Switches>(c), onA) << "found above";
    auto* onC = c->addComponent<Switches>();
    // Both a parent and a child of b now have the component, so this fixes the search order.
    EXPECT_EQ(Extensions::GetComponentInSelfChildrenOrParent<Switches>(b), onC) << "below before above";
}

TEST_F(ExtensionsObjectTest, RecolouringParticlesKeepsEachColoursAlpha) {
    auto* fx = engine::GameObject::create("fx");
    auto* particles = fx->addComponent<engine::ParticleSystem>();
    // Both gradient ends get different alphas, so a helper that copied one alpha to both would be
    // caught.
    particles->main.startColor =
        engine::MinMaxGradient(engine::Color(1, 0, 0, 0.5f), engine::Color(0, 1, 0, 0.25f));
    particles->colorOverLifetime.color = engine::MinMaxGradient(engine::Color(1, 1, 1, 0.75f));
    const engine::Color blue(0, 0, 1, 1);
    Extensions::RecolorParticlesPreserveAlpha(fx, blue);
    EXPECT_EQ(particles->main.startColor.colorMin, blue.withAlpha(0.5f));
    EXPECT_EQ(particles->main.startColor.colorMax, blue.withAlpha(0.25f));
    EXPECT_EQ(particles->main.startColor.mode, engine::MinMaxGradient::Mode::TwoColors);
    EXPECT_EQ(particles->colorOverLifetime.color.color, blue.withAlpha(0.75f));
    Extensions::RecolorParticles(fx, engine::Color(1, 1, 0, 1));
    // The plain form drops the two-colour gradient for a single colour and takes the alpha of the
    // colour given.
    EXPECT_EQ(particles->main.startColor.mode, engine::MinMaxGradient::Mode::Color);
    EXPECT_EQ(particles->main.startColor.color, engine::Color(1, 1, 0, 1));
    // An object without particles must be accepted and left alone.
    Extensions::RecolorParticles(engine::GameObject::create("none"), blue);
}

TEST_F(ExtensionsObjectTest, ButtonColoursFollowTheNormalColour) {
    auto* button = engine::GameObject::create("button")->addComponent<engine::Button>();
    // Read before the call, because setColors must change the colours and leave the fade time as
    // it was.
    const float fade = button->colors.fadeDuration;
    const engine::Color green = Colors::green();
    Extensions::setColors(button, green);
    EXPECT_EQ(button->colors.normalColor, green);
    EXPECT_EQ(button->colors.highlightedColor, Colors::lighter(green, 1));
    EXPECT_EQ(button->colors.pressedColor, Colors::darker(green, 1));
    EXPECT_EQ(button->colors.disabledColor, Colors::darker(green, 2));
    EXPECT_EQ(button->colors.fadeDuration, fade);
}

} // namespace
