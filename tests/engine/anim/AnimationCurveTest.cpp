/*
 * Checks how curves are evaluated, edited and read from JSON, and that a template's copy carries
 * its curve and gradient. The plain tests build curves in code and need no files. The fixture
 * tests point the asset root at a directory of their own, write small curve files there and read
 * them through the field reader or a template. Log captures count the messages, so bad input must
 * be reported as well as survived.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// As a tangent, infinity marks a step: the segment holds its left value until the next key.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A designer component with a curve and a gradient, as the self-running animations have.
class CurveHolder : public Behaviour {
public:
    AnimationCurve curve;
    Gradient gradient;
    // The strings are the JSON keys under which a template gives the two values.
    template <class F> static void fields(F& f) {
        f("curve", &CurveHolder::curve);
        f("gradient", &CurveHolder::gradient);
    }
};
// Lets the template JSON below name this component by its "type".
ENGINE_REGISTER_COMPONENT(CurveHolder);

struct Case {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

// Takes the curve by value, so one base curve can serve several cases with different wrap modes.
AnimationCurve wrapped(AnimationCurve c, WrapMode pre, WrapMode post) {
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

// The flat-tangent curve at 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. For the bump at 1 s,
// halfway, the tangent weighs 0.125 and is scaled by the 2 s length: 0.125 * 2 * 2 = 0.5. Looping
// counts from the first key: with keys from 1 to 3, time 4 is 3 past the start, wraps to 1 past
// it, and reads 20 at time 2.
TEST(AnimationCurveTest, EvaluatesKeysTangentsAndWrapModes) {
    const AnimationCurve line = AnimationCurve::linear(0, 0, 1, 1);
    const AnimationCurve late = AnimationCurve::linear(1, 10, 3, 30); // keys away from time 0
    const AnimationCurve s = AnimationCurve::easeInOut(0, 0, 1, 1);
    const AnimationCurve step({Keyframe(0, 2, 0, kInf), Keyframe(1, 5, kInf, 0)});
    // An outgoing slope of 2 per second over a 2 s segment that starts and ends at 0.
    const AnimationCurve bump({Keyframe(0, 0, 0, 2), Keyframe(2, 0, 0, 0)});
    const AnimationCurve three({Keyframe(0, 0), Keyframe(1, 4), Keyframe(2, 0)});
    const Case cases[] = {
        {"no keys answer 0", AnimationCurve(), 0.3f, 0.0f},
        {"one key holds everywhere", AnimationCurve({Keyframe(5, 7)}), -100.0f, 7.0f},
        {"linear inside", line, 0.25f, 0.25f},
        {"exactly on the first key", line, 0.0f, 0.0f},
        {"exactly on the last key", line, 1.0f, 1.0f},
        {"flat tangents give the smooth step", s, 0.25f, 0.15625f},
        {"flat tangents at the middle", s, 0.5f, 0.5f},
        {"tangents scale with the segment length", bump, 1.0f, 0.5f},
        {"middle key of three is hit exactly", three, 1.0f, 4.0f},
        {"a step holds the left value", step, 0.999f, 2.0f},
        {"a step takes the right value at its key", step, 1.0f, 5.0f},
        {"clamp before the first key", line, -3.0f, 0.0f},
        {"clamp after the last key", line, 9.0f, 1.0f},
        {"clamp with keys away from zero", late, 0.0f, 10.0f},
        {"loop after the end", wrapped(line, WrapMode::Clamp, WrapMode::Loop), 1.25f, 0.25f},
        {"loop many cycles on", wrapped(line, WrapMode::Clamp, WrapMode::Loop), 7.5f, 0.5f},
        {"loop before the start", wrapped(line, WrapMode::Loop, WrapMode::Clamp), -0.25f, 0.75f},
        {"loop with keys away from zero", wrapped(late, WrapMode::Clamp, WrapMode::Loop), 4.0f, 20.0f},
        {"ping-pong comes back", wrapped(line, WrapMode::Clamp, WrapMode::PingPong), 1.25f, 0.75f},
        {"ping-pong goes forward again", wrapped(line, WrapMode::Clamp, WrapMode::PingPong), 2.25f, 0.25f},
        {"ping-pong before the start", wrapped(line, WrapMode::PingPong, WrapMode::Clamp), -0.25f, 0.25f},
        {"pre wrap does not touch the end", wrapped(line, WrapMode::Loop, WrapMode::Clamp), 1.5f, 1.0f},
    };
    // The name goes into the failure message, since the line number is the same for each case.
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, KeysStaySortedAndUniqueInTime) {
    // Four keys go in and two stay: the second key at time 1 and the one with a NaN time are
    // dropped, and the rest are sorted by time.
    AnimationCurve c({Keyframe(1, 10), Keyframe(0, 0), Keyframe(1, 99), Keyframe(NAN, 3)});
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c[1].value, 10.0f) << "the first of two keys at one time stays";

    EXPECT_EQ(c.addKey(0.5f, 5.0f), 1);
    EXPECT_EQ(c.addKey(0.5f, 6.0f), -1) << "a key already sits there";
    // The keys are now at 0, 0.5 and 1. Moving the middle one to 2 carries it past the last, so
    // the answer is its new index, 2.
    EXPECT_EQ(c.moveKey(1, Keyframe(2, 20)), 2);
    EXPECT_EQ(c.moveKey(0, Keyframe(1, 1)), -1) << "moving onto another key is refused";
    EXPECT_EQ(c[0].value, 0.0f) << "a refused move keeps the key";
    // An index out of range removes nothing.
    c.removeKey(7);
    EXPECT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.endTime(), 2.0f);
}

class AnimationCurveReadTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The root is shared by the process, so the old one is saved before it is replaced and put
        // back in TearDown; otherwise later tests would look for assets here.
        mOldRoot = Assets::root();
        mRoot = dataDir() / "assets";
        std::filesystem::create_directories(mRoot / "anim");
        Assets::setRoot(mRoot.string());
    }
    void TearDown() override {
        Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // read. The directory must already exist; SetUp makes only "anim".
    void writeAsset(const std::string& path, const std::string& text) { std::ofstream(mRoot / path) << text; }
    bool read(const Json& j, AnimationCurve& c) {
        ReadContext ctx;
        // Log messages carry this name, which is how a test counts the reports of its own read.
        ctx.document = "test.json";
        return FieldTraits<AnimationCurve>::read(j, c, ctx);
    }

    std::filesystem::path mRoot;
    std::string mOldRoot;
};

TEST_F(AnimationCurveReadTest, ReadsEveryFieldForm) {
    AnimationCurve c;
    // A key array holds time, value, in tangent and out tangent, the last two optional. JSON has
    // no number for infinity, hence the string.
    ASSERT_TRUE(read(Json::parse(R"([[0, 0], [1, 2, 0.5, "inf"]])"), c));
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[1].inTangent, 0.5f);
    EXPECT_TRUE(std::isinf(c[1].outTangent));

    ASSERT_TRUE(
        read(Json::parse(R"({"keys": [{"time": 0, "value": 1}, {"time": 2, "value": 3, "inTangent": 1}],
                                     "preWrapMode": "pingPong", "postWrapMode": "loop"})"),
             c));
    EXPECT_EQ(c.preWrapMode, WrapMode::PingPong);
    EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
    EXPECT_EQ(c[1].inTangent, 1.0f);

    // The curve still holds two keys here, so null has to clear it.
    ASSERT_TRUE(read(Json(nullptr), c));
    EXPECT_TRUE(c.empty()) << "null is no curve";

    // What is written reads back the same, infinite tangents included.
    AnimationCurve src({Keyframe(0, 1, 0, kInf), Keyframe(1, 2, -kInf, 3)});
    src.postWrapMode = WrapMode::PingPong;
    AnimationCurve back;
    ASSERT_TRUE(read(FieldTraits<AnimationCurve>::write(src), back));
    EXPECT_EQ(back, src);
}

TEST_F(AnimationCurveReadTest, BadKeysAreReportedAndLeftOut) {
    LogCapture log;
    AnimationCurve c;
    // Five things are wrong, one message each: a key without a value, a time that is not a number,
    // a second key at time 0, an unknown wrap mode and an unknown field. The read still succeeds
    // with the keys at 0 and 2.
    ASSERT_TRUE(
        read(Json::parse(R"({"keys": [[0, 0], [1], ["a", 2], [0, 5], [2, 1]], "postWrapMode": "bounce",
                                     "speed": 3})"),
             c));
    EXPECT_EQ(c.length(), 2) << "the good keys stay";
    EXPECT_EQ(c.postWrapMode, WrapMode::Clamp);
    EXPECT_EQ(log.countContaining("test.json"), 5);
    EXPECT_EQ(log.countContaining("two keys at time"), 1);
    EXPECT_EQ(log.countContaining("unknown curve field \"speed\""), 1);

    // A bare number is none of the curve forms, so the read as a whole fails.
    EXPECT_FALSE(read(Json(42), c));
}

TEST_F(AnimationCurveReadTest, CurveFilesAreSharedAssetsAndBrokenOnesAreReportedOnce) {
    writeAsset("anim/pop.json", R"({"keys": [[0, 0], [0.5, 1.2], [1, 1]]})");
    writeAsset("anim/broken.json", R"({"keys": [[0, 0], )");
    AnimationCurve c;
    ASSERT_TRUE(read(Json::parse(R"({"asset": "anim/pop.json"})"), c));
    EXPECT_NEAR(c.evaluate(0.5f), 1.2f, 1e-6f);
    ASSERT_TRUE(read(Json("anim/pop.json"), c)) << "a plain path names the file too";

    LogCapture log;
    // Each bad file is asked for three times and fails each time, yet is logged once, so many
    // users of one file do not flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(read(Json::parse(R"({"asset": "anim/broken.json"})"), c));
        EXPECT_FALSE(read(Json::parse(R"({"asset": "anim/missing.json"})"), c));
    }
    EXPECT_EQ(log.countContaining("anim/broken.json: not valid JSON"), 1);
    EXPECT_EQ(log.countContaining("asset missing or unreadable: anim/missing.json"), 1);
    // The three keys are those of pop.json, from the last good read.
    EXPECT_EQ(c.length(), 3) << "a failed read keeps the field's value";
}

// Goes the full way from JSON through the registered component to an instance. Ping-pong folds
// time 1.5 back to 0.5, halfway from 0 to 2, which gives 1; a quarter of the way from black to
// white gives a red of 0.25.
TEST_F(AnimationCurveReadTest, TemplatesCarryCurvesAndGradientsIntoTheirCopies) {
    writeAsset("anim/pop.json", R"({"keys": [[0, 0], [1, 2]], "postWrapMode": "pingPong"})");
    GameObject* t = Templates::fromJson(Json::parse(R"({"name": "holder", "components": [
        {"type": "CurveHolder", "curve": {"asset": "anim/pop.json"},
         "gradient": {"colorKeys": [["#000000", 0], ["#FFFFFF", 1]]}}]})"),
                                        "holder.json");
    auto* copy = instantiate(t)->getComponent<CurveHolder>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->curve.evaluate(1.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(copy->gradient.evaluate(0.25f).r, 0.25f, 1e-5f);
}

} // namespace
