/*
 * Checks how a Gradient turns a time into a colour and how it is read from JSON. The first test
 * builds gradients in code and evaluates them from a table, the second reads and writes them
 * through FieldTraits and counts the messages for bad entries. The asset fixture then redirects
 * the asset root so that a gradient can be read from a file by path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Gradient.h"
#include "engine/core/Log.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

void expectColor(Color got, Color want, const char* name) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << name;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << name;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << name;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << name;
}

TEST(GradientTest, EvaluatesColourAndAlphaKeysSeparately) {
    const Gradient redToBlue({{Color::red(), 0.0f}, {Color::blue(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // Keys inside the range, a jump at 0.5 (two keys at one time), alpha keys elsewhere.
    const Gradient inner(
        {{Color::red(), 0.2f}, {Color::green(), 0.5f}, {Color::blue(), 0.5f}, {Color::white(), 0.8f}},
        {{0.5f, 0.4f}});
    // A copy that differs from inner in its mode alone, so differing results at the same time come
    // from the mode.
    Gradient fixed = inner;
    fixed.mode = GradientMode::Fixed;
    // A colour key's own alpha does not count: alpha comes from the alpha keys.
    const Gradient colourAlpha({{Color(1, 0, 0, 0), 0.0f}}, {});

    struct Case {
        const char* name;
        // A reference, yet the temporary Gradient() in the first row stays alive: brace
        // initialisation of the array extends its life to that of the array.
        const Gradient& g;
        float t;
        Color expected;
    };
    // For inner, 0.35 lies halfway between the keys at 0.2 and 0.5, so red and green mix evenly;
    // 0.65 is halfway from 0.5 to 0.8 and mixes blue with white. Its single alpha key gives 0.5 at
    // any time.
    const Case cases[] = {
        {"no keys: opaque white", Gradient(), 0.3f, Color::white()},
        {"start", redToBlue, 0.0f, Color(1, 0, 0, 1)},
        {"blend at a quarter", redToBlue, 0.25f, Color(0.75f, 0, 0.25f, 0.75f)},
        {"end", redToBlue, 1.0f, Color(0, 0, 1, 0)},
        {"time below 0 is clamped", redToBlue, -2.0f, Color(1, 0, 0, 1)},
        {"time above 1 is clamped", redToBlue, 3.0f, Color(0, 0, 1, 0)},
        {"before the first key holds it", inner, 0.1f, Color(1, 0, 0, 0.5f)},
        {"after the last key holds it", inner, 0.9f, Color(1, 1, 1, 0.5f)},
        {"blend into the jump", inner, 0.35f, Color(0.5f, 0.5f, 0, 0.5f)},
        {"the jump takes the later key", inner, 0.5f, Color(0, 0, 1, 0.5f)},
        {"blend out of the jump", inner, 0.65f, Color(0.5f, 0.5f, 1, 0.5f)},
        {"fixed: a span shows its ending key", fixed, 0.35f, Color(0, 1, 0, 0.5f)},
        {"fixed: exactly on a key shows the next key", fixed, 0.2f, Color(0, 1, 0, 0.5f)},
        {"fixed: exactly on the jump shows the key after it", fixed, 0.5f, Color(1, 1, 1, 0.5f)},
        {"fixed: before the first key", fixed, 0.1f, Color(1, 0, 0, 0.5f)},
        {"fixed: after the last key", fixed, 0.95f, Color(1, 1, 1, 0.5f)},
        {"colour key alpha is ignored", colourAlpha, 0.5f, Color(1, 0, 0, 1)},
    };
    for (const Case& c : cases)
        expectColor(c.g.evaluate(c.t), c.expected, c.name);
}

TEST(GradientTest, ReadsFieldsAndReportsBadKeys) {
    ReadContext ctx;
    ctx.document = "test.json";
    Gradient g;
    // Keys may be written as a [value, time] pair or as an object with named entries; both lists
    // here mix the two.
    ASSERT_TRUE(FieldTraits<Gradient>::read(
        Json::parse(R"({"colorKeys": [["#FF0000", 0], {"color": [0, 0, 1], "time": 1}],
                        "alphaKeys": [[1, 0], {"alpha": 0, "time": 1}], "mode": "fixed"})"),
        g, ctx));
    EXPECT_EQ(g.mode, GradientMode::Fixed);
    ASSERT_EQ(g.colorKeys().size(), 2u);
    EXPECT_EQ(g.alphaKeys()[1].alpha, 0.0f);

    Gradient back;
    ASSERT_TRUE(FieldTraits<Gradient>::read(FieldTraits<Gradient>::write(g), back, ctx));
    EXPECT_EQ(back, g);

    LogCapture log;
    // "pink", the key without a time and the numeric mode make three messages, yet the read
    // succeeds with what is left. The mode was Fixed before, so finding Blend shows that it falls
    // back to the default and does not keep the old value.
    ASSERT_TRUE(FieldTraits<Gradient>::read(
        Json::parse(
            R"({"colorKeys": [["#FF0000", 0], ["pink", 0.5], [1]], "alphaKeys": [[0.5, 2]], "mode": 4})"),
        g, ctx));
    EXPECT_EQ(g.colorKeys().size(), 1u);
    EXPECT_EQ(g.alphaKeys()[0].time, 1.0f) << "key times are clamped to the ramp";
    EXPECT_EQ(g.mode, GradientMode::Blend);
    EXPECT_EQ(log.countContaining("test.json"), 3);
    // A key list that is not a list fails the whole read, unlike a single bad key.
    EXPECT_FALSE(FieldTraits<Gradient>::read(Json::parse(R"({"colorKeys": 3})"), g, ctx));
}

} // namespace

namespace {

class GradientAssetTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mOldRoot = Assets::root();
        std::filesystem::create_directories(dataDir() / "assets" / "anim");
        Assets::setRoot((dataDir() / "assets").string());
    }
    void TearDown() override {
        // The root is put back before the base class tears down, so it does not leak into later
        // tests.
        Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }
    std::string mOldRoot;
};

TEST_F(GradientAssetTest, GradientFilesAreSharedAssets) {
    std::ofstream(dataDir() / "assets" / "anim" / "fire.json")
        << R"({"colorKeys": [["#FFFF00", 0], ["#FF0000", 1]], "alphaKeys": [[1, 0], [0, 1]]})";
    // This file names itself, so following the reference would never end. Refusing any reference
    // inside a gradient file rules that out.
    std::ofstream(dataDir() / "assets" / "anim" / "loop.json") << R"({"asset": "anim/loop.json"})";
    ReadContext ctx;
    ctx.document = "test.json";
    Gradient g;
    ASSERT_TRUE(FieldTraits<Gradient>::read(Json::parse(R"({"asset": "anim/fire.json"})"), g, ctx));
    // Halfway from yellow to red leaves green at 0.5, and alpha is halfway from 1 to 0.
    expectColor(g.evaluate(0.5f), Color(1, 0.5f, 0, 0.5f), "the file's ramp");

    LogCapture log;
    EXPECT_FALSE(FieldTraits<Gradient>::read(Json("anim/loop.json"), g, ctx))
        << "a file naming a file is refused";
    EXPECT_EQ(log.countContaining("cannot point at another asset"), 1);
    expectColor(g.evaluate(0.5f), Color(1, 0.5f, 0, 0.5f), "a failed read keeps the value");
}

} // namespace
