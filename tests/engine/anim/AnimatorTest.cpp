/*
 * Drives Animator components through whole application frames with fixed deltas and checks the
 * states, times and poses that come out. The main fixture points the asset root at a directory of
 * its own, and controllerOf turns inline JSON into a controller through FieldTraits. makeChest
 * hangs such a controller on a small tree whose child names match the track paths, so a test plays
 * a state, steps frames, then reads the transforms or the Tint and Group components. Tests that
 * count messages open a LogCapture before the bad input is used. A second fixture leaves the asset
 * root alone and reads the animations found there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestTargets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/math/Mathf.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

using animtest::Group;
using animtest::Tint;
ENGINE_REGISTER_COMPONENT(Tint);
ENGINE_REGISTER_COMPONENT(Group);

// A chest: idles by bobbing, opens its lid once and then stays open; the glow fades in as it opens.
const char* kChest = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"loop": true, "length": 1, "tracks": [
        {"property": "position", "keys": [[0, [0, 0]], [0.5, [0, 1]], [1, [0, 0]]]}]}},
    {"name": "Open", "next": "Opened", "clip": {"length": 0.5, "tracks": [
        {"path": "Lid", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 90]]]},
        {"path": "Glow", "property": "color", "keys": [[0, "#FF000000"], [0.5, "#00FF00FF"]]},
        {"path": "Glow", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"path": "Spark", "property": "active", "keys": [[0, false], [0.25, true]]}]}},
    {"name": "Opened", "clip": {"loop": true, "length": 1, "tracks": [
        {"path": "Lid", "property": "rotation", "keys": [[0, {"z": 90}]]}]}},
    {"name": "Spin", "speedParameter": "SpinSpeed", "clip": {"loop": true, "tracks": [
        {"path": "Lid", "property": "scale", "keys": [[0, [1]], [2, [3]]]}]}},
    {"name": "Still"}
  ]
})";

class AnimatorTest : public testsupport::EngineTest {
protected:
    // The base set-up runs first, and the old root is saved before it is replaced. The asset root
    // outlives a single test, so TearDown has to put it back or later tests would look for their
    // assets in this directory.
    void SetUp() override {
        EngineTest::SetUp();
        mOldRoot = Assets::root();
        mRoot = dataDir() / "assets";
        std::filesystem::create_directories(mRoot / "anim");
        Assets::setRoot(mRoot.string());
    }
    void TearDown() override {
        Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next line loads it. No directories are made here: SetUp creates only "anim", so
    // paths must stay inside it.
    void writeAsset(const std::string& path, const std::string& text) { std::ofstream(mRoot / path) << text; }

    // The result of the read is dropped, so a document that cannot be read may give a null
    // pointer. The document name "test" shows up in the messages, which the bad-document test
    // counts.
    static std::shared_ptr<AnimatorController> controllerOf(const char* json) {
        ReadContext ctx;
        ctx.document = "test";
        std::shared_ptr<AnimatorController> c;
        FieldTraits<std::shared_ptr<AnimatorController>>::read(Json::parse(json), c, ctx);
        return c;
    }

    // The chest tree with an animator; active unless asked otherwise.
    Animator* makeChest(bool active = true) {
        chest = GameObject::create("chest");
        // Switched off before the Animator is added, so a later setActive(true) finds the
        // controller already in place and can start the default state at once.
        if (!active)
            chest->setActive(false);
        lid = GameObject::create("Lid", chest->transform());
        glow = GameObject::create("Glow", chest->transform());
        glowTint = glow->addComponent<Tint>();
        spark = GameObject::create("Spark", chest->transform());
        auto* a = chest->addComponent<Animator>();
        // On an active chest the Animator exists for a moment without a controller. That works
        // because a state is started later too, by play or by the first step.
        a->controller = controllerOf(kChest);
        return a;
    }
    void step(float dt) { Application::frame(dt); }

    // Plain observers of the tree built by the latest makeChest. They dangle once the test
    // destroys those objects, and a second makeChest overwrites them.
    GameObject *chest = nullptr, *lid = nullptr, *glow = nullptr, *spark = nullptr;
    Tint* glowTint = nullptr;
    std::filesystem::path mRoot;
    std::string mOldRoot;
};

TEST_F(AnimatorTest, PlaysStatesByNameWithNormalisedTime) {
    Animator* a = makeChest(false);
    chest->setActive(true);
    EXPECT_EQ(a->currentStateName(), "Idle") << "becoming active starts the default state";
    EXPECT_EQ(a->normalizedTime(), 0.0f);

    struct Step {
        float dt;
        const char* state;
        float normalized;
        float y; // the bob of Idle
    };
    // The deltas add up: 0.25, 0.5, 0.8 and 1.1 s in a 1 s clip. The bob rises to 1 at 0.5 s and
    // falls back, so 0.8 s gives (1 - 0.8) / 0.5 = 0.4, and 1.1 s wraps to 0.1 s, which gives 0.2.
    const Step idle[] = {
        {0.25f, "Idle", 0.25f, 0.5f}, // first step one delta in
        {0.25f, "Idle", 0.5f, 1.0f},
        {0.3f, "Idle", 0.8f, 0.4f},
        {0.3f, "Idle", 1.1f, 0.2f}, // looping: normalised time goes past 1, the pose wraps
    };
    for (const Step& s : idle) {
        step(s.dt);
        EXPECT_EQ(a->currentStateName(), s.state);
        EXPECT_NEAR(a->normalizedTime(), s.normalized, 1e-4f);
        EXPECT_NEAR(chest->transform()->localPosition().y, s.y, 1e-4f);
    }
    EXPECT_TRUE(a->currentStateInfo().loop);

    a->play("Idle");
    EXPECT_NEAR(a->normalizedTime(), 1.1f, 1e-4f) << "playing the running state keeps its time";
    // Passing a time is what forces a restart. Without one, as in the call above, asking for the
    // running state changes nothing.
    a->play("Idle", -1, 0.0f);
    EXPECT_EQ(a->normalizedTime(), 0.0f) << "a given time restarts it";

    a->play("Open");
    EXPECT_TRUE(a->currentStateInfo().isName("Open"));
    step(0.25f);
    EXPECT_NEAR(lid->transform()->localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5f);
    // Open has now run 0.25 + 0.3 = 0.55 s of its 0.5 s. The extra 0.05 s is spent in Opened,
    // whose length is 1 s, so its normalised time is also 0.05.
    step(0.3f); // past the end of Open: on to Opened, carrying 0.05 s
    EXPECT_EQ(a->currentStateName(), "Opened");
    EXPECT_NEAR(a->normalizedTime(), 0.05f, 1e-4f);
    EXPECT_NEAR(lid->transform()->localEulerAngles().z, 90.0f, 1e-3f);

    // The start time is normalised, not in seconds: 0.5 means 0.25 s into this 0.5 s clip. The
    // state info shows it right away, with no step in between.
    a->play("Open", 0, 0.5f);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 0.5f, 1e-6f);
    EXPECT_NEAR(a->currentStateInfo().length, 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, ColourAlphaAndActivationTracksReachTheirTargets) {
    Animator* a = makeChest();
    auto* glowGroup = glow->addComponent<Group>();
    // Switched on first, so that finding it off after the step proves the track wrote its false
    // key.
    spark->setActive(true);
    a->play("Open");
    // A quarter of the 0.5 s clip. The colour runs from red with alpha 0 to green with alpha 1,
    // which gives 0.75, 0.25 and alpha 0.25. Glow has both a Tint and a Group here, so the alpha
    // track writes the group while the tint's alpha comes from the colour track.
    step(0.125f);
    EXPECT_FALSE(spark->activeSelf()) << "off until a quarter second";
    EXPECT_NEAR(glowTint->color.r, 0.75f, 1e-4f);
    EXPECT_NEAR(glowTint->color.g, 0.25f, 1e-4f);
    EXPECT_NEAR(glowTint->color.a, 0.25f, 1e-4f) << "the colour track keys alpha too";
    EXPECT_NEAR(glowGroup->alpha, 0.25f, 1e-4f) << "alpha goes to the group first";
    step(0.125f);
    EXPECT_TRUE(spark->activeSelf());
}

// A state that chains on writes its own end first: a move ends where its last key says and a key at
// the very end still switches the object.
TEST_F(AnimatorTest, AChainedStateSamplesItsEndBeforeGoingOn) {
    // No default state is named and play is not called, so the run also relies on the first listed
    // state being the one that starts.
    GameObject* go = GameObject::create("mover");
    GameObject* flag = GameObject::create("Flag", go->transform());
    flag->setActive(false);
    auto* a = go->addComponent<Animator>();
    a->controller = controllerOf(R"({"states": [
        {"name": "Move", "next": "Rest", "clip": {"length": 1, "tracks": [
            {"property": "position", "keys": [[0, [0]], [1, [10]]]},
            {"path": "Flag", "property": "active", "keys": [[0, false], [1, true]]}]}},
        {"name": "Rest"}]})");
    // The fifth frame goes from 0.84 s to 1.05 s and jumps over the end at 1 s. Without a last
    // sample of Move, x would stay at 8.4 and the flag would stay off, since Rest has no clip to
    // write them.
    for (int i = 0; i < 5; ++i)
        step(0.21f);
    EXPECT_EQ(a->currentStateName(), "Rest");
    EXPECT_EQ(go->transform()->localPosition().x, 10.0f);
    EXPECT_TRUE(flag->activeSelf()) << "the activation key at the end";
}

// With defaults written, a state puts back what the state before animated and it does not.
TEST_F(AnimatorTest, WritingDefaultsResetsWhatTheNewStateDoesNotAnimate) {
    // Both settings run the same script on a fresh chest; the destroyImmediate at the end of the
    // pass clears the old tree before the next is built.
    for (bool writeDefaults : {false, true}) {
        Animator* a = makeChest();
        a->writeDefaults = writeDefaults;
        a->controller = controllerOf(R"({"states": [
            {"name": "Idle"},
            {"name": "Tilt", "clip": {"length": 1, "tracks": [
                {"path": "Lid", "property": "rotation", "keys": [[0, {"z": 0}], [1, {"z": 20}]]},
                {"path": "Glow", "property": "alpha", "keys": [[0, 1], [1, 0]]}]}},
            {"name": "Bob", "clip": {"loop": true, "length": 1, "tracks": [
                {"property": "position", "keys": [[0, [0, 0]], [1, [0, 1]]]}]}}]})");
        // Starts the alpha at 1, the value to be restored. This Glow has no Group, so the alpha
        // track of Tilt lands in the tint.
        glowTint->color = Color::white();
        a->play("Tilt");
        // 0.1046 of the way to 20 degrees is 2.092. An uneven value like this cannot be mistaken
        // for a key or for the rest pose.
        step(0.1046f); // mid-tilt: about 2.09 degrees
        EXPECT_NEAR(lid->transform()->localEulerAngles().z, 2.092f, 1e-2f);
        // Bob animates only the chest's position, so the lid and the glow are exactly what the
        // state before touched and this one does not.
        a->play("Bob");
        step(0.25f);
        float z = lid->transform()->localEulerAngles().z;
        if (writeDefaults) {
            EXPECT_NEAR(z, 0.0f, 1e-4f) << "the lid is put back";
            EXPECT_NEAR(glowTint->color.a, 1.0f, 1e-5f) << "so is the glow's alpha";
        } else {
            EXPECT_NEAR(z, 2.092f, 1e-2f) << "left as the tilt had it";
        }
        EXPECT_NEAR(chest->transform()->localPosition().y, 0.25f, 1e-4f);
        destroyImmediate(chest);
    }
}

TEST_F(AnimatorTest, SpeedsScaleTimeAndAFinishedClipHoldsItsEnd) {
    Animator* a = makeChest();
    a->speed = 2.0f;
    a->play("Spin");
    a->setFloat("SpinSpeed", 0.5f);
    // Spin gives no length, so its last key at 2 s sets it. The time scale is 2 x 0.5 = 1, so 0.25
    // s is 0.125 of the clip and the scale is 1 + 2 x 0.125 = 1.25.
    step(0.25f);
    EXPECT_NEAR(a->normalizedTime(), 0.125f, 1e-5f) << "animator speed 2 x parameter 0.5 over a 2 s clip";
    EXPECT_NEAR(lid->transform()->localScale().x, 1.25f, 1e-4f);
    EXPECT_EQ(lid->transform()->localScale().y, 1.0f) << "only the keyed component moves";

    a->speed = 1.0f;
    a->play("Open");
    // Index 1 is Open in the order of kChest. The edit reaches the running animator through the
    // controller it points to, and stays within this test because makeChest parses a new
    // controller each time.
    a->controller->states[1].next.clear(); // Open now ends where it is
    // Four steps make 1 s, twice the length of the 0.5 s clip, hence a normalised time of 2. Open
    // does not loop, so the lid stays at its last key.
    for (int i = 0; i < 4; ++i)
        step(0.25f);
    EXPECT_EQ(a->currentStateName(), "Open");
    EXPECT_NEAR(a->normalizedTime(), 2.0f, 1e-4f) << "time runs on past the end";
    EXPECT_NEAR(lid->transform()->localEulerAngles().z, 90.0f, 1e-3f) << "the pose holds the end";

    a->play("Still");
    step(0.25f);
    EXPECT_EQ(a->normalizedTime(), 1.0f) << "a state without a clip counts as finished";
}

TEST_F(AnimatorTest, AnimatorsRunAfterTweensAndOnlyWhileActive) {
    Animator* a = makeChest();
    // A tween on the same property loses to the animator each frame.
    Tween::localMove(chest->transform(), {0, 50, 0}, 1.0f);
    // The tween heads for y = 50 while Idle asks for 0.5 at a quarter second. Reading 0.5 shows
    // that the animator wrote last in the frame.
    step(0.25f);
    EXPECT_NEAR(chest->transform()->localPosition().y, 0.5f, 1e-4f);

    a->setEnabled(false);
    step(0.25f);
    EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-5f) << "a disabled animator stands still";
    a->play("Open");
    a->setEnabled(true);
    EXPECT_EQ(a->currentStateName(), "Open") << "a state asked for while off is where it starts";

    // Switching the object off and on resets to the default state, while switching only the
    // component, as above, kept the requested one.
    chest->setActive(false);
    chest->setActive(true);
    EXPECT_EQ(a->currentStateName(), "Idle") << "becoming active again starts over";
}

TEST_F(AnimatorTest, UnknownStatesAndMissingObjectsAreReportedOnce) {
    Animator* a = makeChest();
    // Takes away the target of two tracks of Open. glowTint belonged to this object, so it must
    // not be read from here on.
    destroyImmediate(glow);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        a->play("Dance");
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->play("Open");
    for (int i = 0; i < 3; ++i)
        step(0.1f);
    // Three failed plays give one message, and so do two Glow tracks sampled over three frames.
    // The lid goes on regardless: 0.3 s of 0.5 s times 90 degrees is 54.
    EXPECT_EQ(log.countContaining("no state \"Dance\""), 1);
    EXPECT_EQ(log.countContaining("no object \"Glow\""), 1) << "one line for the object, not one per track";
    EXPECT_NEAR(lid->transform()->localEulerAngles().z, 54.0f, 1e-2f) << "the other tracks play";

    auto* bare = GameObject::create("bare")->addComponent<Animator>();
    bare->play("Idle");
    bare->play("Idle");
    step(0.1f);
    EXPECT_EQ(log.countContaining("has no controller"), 1);
}

TEST_F(AnimatorTest, ControllersAndClipsLoadFromAssetsAndTemplates) {
    // No length is written, so the last key at 1 s supplies it. Step interpolation makes the poses
    // exact, which is why the checks below can compare with EXPECT_EQ.
    writeAsset("anim/bob.json", R"({"loop": true, "tracks": [
        {"property": "position", "interpolation": "step", "keys": [[0, [0, 0, 0]], [0.5, [0, 2, 0]], [1, [0, 0, 0]]]}]})");
    writeAsset("anim/bobber.json", R"({"states": [{"name": "Bob", "clip": "anim/bob.json"}]})");
    writeAsset("anim/broken.json", R"({"states": [)");
    // The controller is given as an object with an "asset" entry here and as a bare path string in
    // the broken case below; both forms name a file under the asset root.
    GameObject* t = Templates::fromJson(Json::parse(R"({"name": "bobber", "components": [
        {"type": "Animator", "controller": {"asset": "anim/bobber.json"}, "speed": 0.5}]})"),
                                        "bobber.json");
    ASSERT_NE(t, nullptr);
    GameObject* a = instantiate(t);
    GameObject* b = instantiate(t);
    auto* animA = a->getComponent<Animator>();
    ASSERT_TRUE(animA && animA->controller);
    EXPECT_EQ(animA->controller, b->getComponent<Animator>()->controller) << "one shared asset";
    EXPECT_EQ(animA->speed, 0.5f);
    b->getComponent<Animator>()->play("Bob", -1, 0.5f);
    // At speed 0.5 each copy moves on by 0.125 s. Copy a is at 0.125 s, before the key at 0.5 s,
    // so y is 0; copy b started halfway and is at 0.625 s, so y is 2.
    step(0.25f);
    EXPECT_EQ(a->transform()->localPosition().y, 0.0f) << "step: holds until its key";
    EXPECT_EQ(b->transform()->localPosition().y, 2.0f) << "each copy plays on its own";
    EXPECT_FLOAT_EQ(animA->currentStateInfo().length, 1.0f) << "the length is the last key's time";

    LogCapture log;
    // The second round asks for the same unreadable file, and still one message is expected. An
    // animator left without a controller accepts play and step, and reports an empty state name.
    for (int i = 0; i < 2; ++i) {
        GameObject* broken = Templates::fromJson(Json::parse(R"({"name": "broken", "components": [
            {"type": "Animator", "controller": "anim/broken.json"}]})"),
                                                 "broken.json");
        GameObject* live = instantiate(broken);
        live->getComponent<Animator>()->play("Bob");
        step(0.1f);
        EXPECT_EQ(live->getComponent<Animator>()->currentStateName(), "");
    }
    EXPECT_EQ(log.countContaining("anim/broken.json: not valid JSON"), 1);
}

TEST_F(AnimatorTest, BadClipAndControllerDocumentsAreReportedAndKeepTheirGoodParts) {
    LogCapture log;
    // Nine entries are bad: the unknown default, the unknown next state, the unknown property, a
    // key with one component where two are used, a negative key time, alpha given by curves, an
    // empty key list, a second "A" and a state without a name. The count at the end expects nine
    // messages.
    auto c = controllerOf(R"({"defaultState": "Nope", "states": [
        {"name": "A", "next": "Z", "clip": {"tracks": [
            {"property": "wobble", "keys": [[0, 1]]},
            {"property": "position", "keys": [[0, [1, 2]], [1, [3]], [-1, [0, 0]], [2, [5, 6]]]},
            {"property": "alpha", "curves": {"x": [[0, 0]]}},
            {"property": "scale", "keys": []}]}},
        {"name": "A"},
        {"speed": 2}]})");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->states.size(), 1u);
    // An unknown default falls back to the first state, and the unknown next name is cleared, so
    // neither can lead to a state that does not exist.
    EXPECT_EQ(c->defaultStateInfo()->name, "A");
    EXPECT_TRUE(c->states[0].next.empty());
    const AnimationClip& clip = *c->states[0].clip;
    ASSERT_EQ(clip.tracks.size(), 1u) << "only the good position track stays";
    EXPECT_EQ(clip.tracks[0].curves[0].length(), 2) << "keys with other components or bad times are left out";
    // The keys left are those at 0 and 2 s, so the length follows the last good key.
    EXPECT_FLOAT_EQ(clip.length, 2.0f);
    EXPECT_EQ(log.countContaining("test"), 9);
}

} // namespace

namespace {

// The animations shipped with the game read without a single complaint.
class ShippedAnimationsTest : public testsupport::EngineTest {};

TEST_F(ShippedAnimationsTest, EveryAnimationAssetReadsCleanly) {
    auto files = Assets::list("anim", ".json");
    // Without this an empty list would skip the loop and the test would pass having read nothing.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        // A new capture for each file ties the count to the path printed on failure. Files listed
        // under "anim" must all be controllers, with a clip and at least one track in every state.
        LogCapture log;
        auto c = Assets::load<AnimatorController>(path);
        ASSERT_TRUE(c) << path;
        EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 0) << path;
        ASSERT_FALSE(c->states.empty()) << path;
        for (const auto& s : c->states) {
            ASSERT_TRUE(s.clip) << path << " " << s.name;
            EXPECT_FALSE(s.clip->tracks.empty()) << path << " " << s.name;
        }
    }
}

} // namespace
