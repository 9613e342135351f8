/*
 * Drives the input layer with scripts or direct pointer and key calls, steps frames, and compares
 * what a component saw in its update with the expected touches, buttons and keys. A test normally
 * plays a script, runs a number of frames and reads the recorder, whose lists gain one entry per
 * update, so an index into them is a zero-based frame number. Scripts count frames from one, which
 * makes the line time 1f land at index 0. The last test leaves frames aside and checks parse and
 * load errors.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Records the touches seen in every frame's update.
class TouchRecorder : public Behaviour {
public:
    std::vector<std::vector<Touch>> frames;
    std::vector<bool> mouseHeld, backPressed;
    void update() override {
        frames.push_back(Input::touches());
        mouseHeld.push_back(Input::getMouseButton(0));
        backPressed.push_back(Input::backPressed());
    }
};

class InputTest : public testsupport::EngineTest {
protected:
    // The 540 by 960 size is what the expected pixel positions rest on: viewport (0.5, 0.25)
    // becomes (270, 240). Input is reset before the recorder exists, so its first frame starts
    // with no touches from earlier.
    void SetUp() override {
        EngineTest::SetUp();
        GraphicsOptions g;
        g.width = 540;
        g.height = 960;
        ASSERT_TRUE(Graphics::open(g));
        Input::reset();
        recorder = GameObject::create("recorder")->addComponent<TouchRecorder>();
    }
    // Input is reached through static calls, so its state and the query would outlive the test;
    // both are cleared before the engine's own tear-down.
    void TearDown() override {
        Input::reset();
        Input::setPointerOverUiQuery(nullptr);
        EngineTest::TearDown();
    }
    // A script that fails to parse stops this helper with the parser's message, before the empty
    // result could be dereferenced. A fatal assertion returns from the helper alone, so the
    // calling test still goes on.
    void play(const std::string& text) {
        std::string error;
        auto script = InputScript::parse(text, "test.input", error);
        ASSERT_TRUE(script) << error;
        Input::playScript(std::move(*script));
    }
    // The phases of one finger over the recorded frames ("-" where it is absent).
    std::string phases(int finger) const {
        // Gives one character per recorded frame, so the string's positions match the indexes of
        // the recorder's frames. The letters are looked up by the numeric value of the phase, so
        // their order must follow the enum's: B began, M moved, S stationary, E ended, C for the
        // fifth value.
        std::string out;
        for (const auto& f : recorder->frames) {
            char c = '-';
            for (const Touch& t : f)
                if (t.fingerId == finger)
                    c = "BMSEC"[static_cast<int>(t.phase)];
            out += c;
        }
        return out;
    }
    TouchRecorder* recorder = nullptr;
};

TEST_F(InputTest, ScriptedTapBeginsInOneFrameAndEndsInTheNext) {
    play("0.05 tap 0.5 0.25\n");
    frames(6);
    // 0.05 s is three frames at 60 per second, so the tap begins at index 2 and ends at index 3.
    EXPECT_EQ(phases(0), "--BE--");
    ASSERT_EQ(recorder->frames[2].size(), 1u);
    Touch began = recorder->frames[2][0];
    EXPECT_EQ(began.position, (Vec2{270, 240})) << "viewport points, origin bottom left";
    EXPECT_EQ(began.tapCount, 1);
    EXPECT_TRUE(Input::scriptFinished());
}

TEST_F(InputTest, HoldsAndDragsRunForTheirDuration) {
    play("coords screen\n"
         "1f hold 0.1 100 100\n"
         "10f drag viewport 0.1 0 0 1 0.5\n");
    // The hold starts at index 0 and its 0.1 s are six frames, so it ends at index 6. The drag
    // starts on frame 10, index 9, and ends at index 15.
    frames(20);
    // Held for six frames: began, stationary while held, ended.
    EXPECT_EQ(phases(0).substr(0, 8), "BSSSSSE-");
    std::string drag = phases(0).substr(9, 8);
    EXPECT_EQ(drag, "BMMMMME-");
    ASSERT_EQ(recorder->frames[15].size(), 1u);
    ASSERT_EQ(recorder->frames[11].size(), 1u);
    Touch end = recorder->frames[15][0];
    EXPECT_EQ(end.phase, TouchPhase::Ended);
    // The word viewport on the drag line overrides the script's screen coordinates, so (1, 0.5)
    // becomes (540, 480).
    EXPECT_EQ(end.position, (Vec2{540, 480}));
    EXPECT_EQ(end.startPosition, (Vec2{0, 0}));
    Touch mid = recorder->frames[11][0];
    // The drag covers the full width of 540 in six equal steps, about 90 per frame.
    EXPECT_NEAR(mid.deltaPosition.x, 540.0f / 6.0f, 1.0f);
}

// A finger held on a paddle and moved by the lines after it, and holds whose length is frames, as the
// kept runs of the paddle and kite modes play them.
TEST_F(InputTest, AHeldFingerMovesAndLiftsByItsLinesAndFrameDurationsLiftOnTheirFrame) {
    // The held finger begins at index 1, moves at 3 and 6, and lifts at 8. Frame durations count
    // from the starting frame: the hold starts at index 10 and ends three later at 13, the drag
    // starts at 15 and ends at 19.
    play("coords screen\n"
         "2f down 100 200\n"
         "4f move 150 200\n"
         "4f tap 10 10\n"
         "7f move 300 200\n"
         "9f up\n"
         "11f hold 3f 50 50\n"
         "16f drag 4f 0 0 40 0\n");
    frames(22);
    EXPECT_EQ(phases(0), "-BSMSSMSE-BSSE-BMMME--");
    EXPECT_EQ(phases(1), "---BE-----------------") << "a tap while the finger is down is another finger";
    struct Seen {
        int frame;
        Vec2 at;
    };
    // Index 3 holds two touches, and the held finger must come first for f[0] to be the right one.
    // Index 17 is two of the drag's four frames in, so x is halfway from 0 to 40.
    const Seen seen[] = {{1, {100, 200}}, {3, {150, 200}}, {5, {150, 200}}, {6, {300, 200}},
                         {8, {300, 200}}, {17, {20, 0}},   {19, {40, 0}}};
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.frame);
        const auto& f = recorder->frames[static_cast<size_t>(s.frame)];
        ASSERT_FALSE(f.empty());
        EXPECT_EQ(f[0].position, s.at);
    }
    EXPECT_TRUE(Input::scriptFinished());

    // One never lifted stays down to the end.
    play("1f down 0.5 0.5\n");
    // The recorder still holds the 22 frames from before, so the new script's first frame is index
    // 22: script time starts over with each play.
    frames(5);
    EXPECT_EQ(phases(0).substr(22), "BSSSS");
    EXPECT_FALSE(Input::scriptFinished());
}

TEST_F(InputTest, OverlappingActionsAreSeparateFingersWithTheLowestFreeIds) {
    // A hold of 0.2 s lifts twelve frames after it began: the first runs from index 0 to 12, the
    // second from index 2 to 14. Both fingers are up before the tap begins at index 17.
    play("0 hold 0.2 0.2 0.2\n"
         "0.05 hold 0.2 0.8 0.8\n"
         "0.3 tap 0.5 0.5\n");
    frames(24);
    // Frame n runs at n/60 s of script time: 0.05 s is the third frame, 0.3 s the eighteenth.
    EXPECT_EQ(phases(0), "BSSSSSSSSSSSE----BE-----");
    EXPECT_EQ(phases(1), "--BSSSSSSSSSSSE---------");
    std::vector<int> counts;
    for (const auto& f : recorder->frames)
        counts.push_back(static_cast<int>(f.size()));
    EXPECT_EQ(counts[5], 2) << "two fingers down together";
    // The third finger takes id 0 again once both are up.
    ASSERT_EQ(recorder->frames[18].size(), 1u);
    EXPECT_EQ(recorder->frames[18][0].position, (Vec2{270, 480}));
}

// Thousands of taps on one frame once took seconds (each scanned every finger for the lowest free
// id); a screen holds a bounded number of fingers and the rest are left out with one warning.
TEST_F(InputTest, ManyTapsOnOneFrameTakeTheFirstFingersAndLeaveOutTheRest) {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "1f tap 0.5 0.5\n";
    play(text);
    // The capture starts after the parse, since the warning is expected while the frames run.
    engine::LogCapture log;
    frames(3);
    ASSERT_EQ(recorder->frames.size(), 3u);
    const auto& down = recorder->frames[0];
    ASSERT_EQ(down.size(), 32u);
    for (size_t i = 0; i < down.size(); ++i)
        EXPECT_EQ(down[i].fingerId, static_cast<int>(i));
    EXPECT_EQ(recorder->frames[1].size(), 32u) << "each lifts on the next frame";
    // Taps over the limit are dropped, not put off: once the first 32 have lifted, nothing
    // follows.
    EXPECT_TRUE(recorder->frames[2].empty());
    EXPECT_EQ(log.countContaining("fingers down at once"), 1);
}

TEST_F(InputTest, DownAndUpWithinOneFrameIsStillSeen) {
    frames(1);
    // The caller's pointer id 7 shows up as finger 0, the lowest free id. All three events arrive
    // between two frames, so the release is held back one frame; otherwise update would never see
    // the touch begin. The final position (15, 25) is reported with the end.
    Input::pointerDown(7, {10, 20});
    Input::pointerMove(7, {15, 20});
    Input::pointerUp(7, {15, 25});
    frames(3);
    EXPECT_EQ(phases(0), "-BE-");
    ASSERT_EQ(recorder->frames[2].size(), 1u);
    EXPECT_EQ(recorder->frames[2][0].position, (Vec2{15, 25}));
    // A touch that is not the mouse drives mouse button 0, as on a phone.
    EXPECT_EQ(recorder->mouseHeld, (std::vector<bool>{false, true, false, false}));
}

TEST_F(InputTest, KeysLastOneFrameAndEscapeIsBack) {
    play("2f key escape\n3f key a\n");
    frames(4);
    // The escape key on frame 2 counts as back at index 1 and is gone one frame later; the a key
    // on frame 3 does not count.
    EXPECT_EQ(recorder->backPressed, (std::vector<bool>{false, true, false, false}));
    Input::keyDown(KeyCode::Space);
    frames(1);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    // With no new event the key stays held, but the pressed edge is gone after its one frame.
    frames(1);
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    Input::keyUp(KeyCode::Space);
    frames(1);
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
}

TEST_F(InputTest, TheInterfaceAnswersWhetherAPointerIsOverIt) {
    EXPECT_FALSE(Input::isPointerOverUI({10, 10})) << "nothing is interface until it says so";
    // A button over the bottom tenth of the screen.
    Input::setPointerOverUiQuery([](Vec2 p) { return p.y < 96.0f; });
    // At a height of 960 the first hold sits at y 48, under the query's limit of 96, and the
    // second at y 480, above it.
    play("0 hold 0.1 0.5 0.05\n0.2 hold 0.1 0.5 0.5\n");
    std::vector<bool> over;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        // Frames without a touch are skipped, so the first entry belongs to the lower hold and the
        // last to the upper one.
        if (Input::touchCount() > 0)
            over.push_back(Input::isPointerOverUI());
    }
    ASSERT_FALSE(over.empty());
    EXPECT_TRUE(over.front());
    EXPECT_FALSE(over.back());
    // A point passed in is tested by itself, without a touch being there.
    EXPECT_TRUE(Input::isPointerOverUI({270, 10}));
}

TEST_F(InputTest, RepeatedQuickTapsCountUp) {
    // The first three taps are 0.1 s apart and count 1, 2, 3; the fourth comes 0.8 s after the
    // third and starts again at 1.
    play("0 tap 0.5 0.5\n0.1 tap 0.5 0.5\n0.2 tap 0.5 0.5\n1.0 tap 0.5 0.5\n");
    std::vector<int> counts;
    for (int i = 0; i < 70; ++i) {
        frames(1);
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began)
                counts.push_back(t.tapCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(InputTest, BrokenScriptsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 tap 0.5 0.5\n0.5 tapp 0.5 0.5\n", "test.input:2: unknown action \"tapp\""},
        {"soon tap 0.5 0.5\n", "test.input:1: \"soon\" is not a time"},
        {"\n\n# comment\n1 tap 0.5\n", "test.input:4: \"tap\" takes X Y"},
        {"1 hold -1 0.5 0.5\n", "test.input:1: a duration cannot be negative"},
        {"1 tap 2 0.5\n", "test.input:1: viewport points run from 0 to 1"},
        {"0f tap 0.5 0.5\n", "test.input:1: \"0f\" is not a frame number"},
        {"1 key hyper\n", "test.input:1: unknown key \"hyper\""},
        {"1 drag 1 0 0 1\n", "test.input:1: \"drag\" takes DURATION X1 Y1 X2 Y2"},
        {"coords pixels\n", "test.input:1: \"coords\" takes"},
        {"1 tap x 0.5\n", "test.input:1: \"x\" is not a number"},
        // Key numbers and points beyond what the types hold are errors of the line, not a crash.
        {"0 key f1\n0 key f99999999999\n", "test.input:2: unknown key \"f99999999999\""},
        {"0 key f13\n", "test.input:1: unknown key \"f13\""},
        {"0 tap screen 1e300 5\n", "test.input:1: \"1e300\" is out of range"},
        {"1f hold 2.5f 0.5 0.5\n", "test.input:1: \"2.5f\" is not a number of frames"},
        {"1f drag 2f 0 0 1\n", "test.input:1: \"drag\" takes DURATION X1 Y1 X2 Y2"},
        {"1f move 0.5 0.5\n", "test.input:1: \"move\" with no finger down"},
        {"1f down 0.5 0.5\n2f up\n3f up\n", "test.input:3: \"up\" with no finger down"},
        {"1f down 0.5 0.5\n2f down 0.5 0.5\n", "test.input:2: a finger is down already (line 1)"},
        {"1f down 0.5 0.5\n2f up 0.5 0.5\n", "test.input:2: \"up\" takes nothing"},
        {"5f down 0.5 0.5\n3f move 0.6 0.5\n", "test.input:2: \"move\" comes before the line above"},
        {"1f down 0.5 0.5\n0.5 up\n", "test.input:2: a held finger's lines are all timed in frames"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "test.input", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::load((dataDir() / "none.input").string(), error));
    EXPECT_NE(error.find("none.input: cannot read"), std::string::npos) << error;
    EXPECT_FALSE(InputScript::load(dataDir().string(), error)) << "a folder plays nothing";
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(dataDir() / "ok.input") << "# a tap\n0.5 tap screen 10 10\n";
    auto ok = InputScript::load((dataDir() / "ok.input").string(), error);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->actions().size(), 1u);
    // The word screen on the action's own line sets this, without a coords line.
    EXPECT_TRUE(ok->actions()[0].screenSpace);
}

} // namespace
