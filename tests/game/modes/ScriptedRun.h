#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/render/RenderSystem.h"
#include "game/play/GameRunFixture.h"
#include "game/road/TapSearch.h"
#include "levels/LevelItemStart.h"
#include "support/EngineTest.h"

// A mode's run played from a kept list of tap frames (tests/fixtures/modes/). When the game's timing
// changes, PRISMHOP_MODES_RETIME=1 finds new taps with the road test's search and writes them to the
// working folder, to be copied over the fixture.
namespace scriptedrun {

using Status = roadtest::TapSearch::Status;

// A tap at x across the screen (0 left, 1 right), halfway up.
inline void tapAt(float x) {
    std::string error;
    engine::Input::playScript(
        *engine::InputScript::parse("1f tap " + std::to_string(x) + " 0.5\n", "tap", error));
}

inline void tapOnce() {
    tapAt(0.5f);
}

// Where the steering taps of a kept list of steps may go.
inline const std::vector<float> kSteerPlaces = {0.5f, 0.2f, 0.8f, 0.35f, 0.65f};

// Taps at the given frames (counted from now, the first frame being 1), then up to `after` frames
// more, stopping as soon as the run is won or lost. A mode whose input is no tap gives its own action.
inline void playTaps(const std::vector<int>& taps, int after, const std::function<Status()>& status,
                     const std::function<void()>& frame, const std::function<void()>& action = tapOnce) {
    int now = 0;
    for (int t : taps) {
        for (; now < t - 1 && status() == Status::Going; ++now)
            frame();
        action();
        frame();
        ++now;
    }
    for (int i = 0; i < after && status() == Status::Going; ++i)
        frame();
}

// Steering taps: at each step's frame a tap at its place (an index into places).
inline void playSteps(const std::vector<roadtest::TapSearch::Step>& steps, const std::vector<float>& places,
                      int after, const std::function<Status()>& status, const std::function<void()>& frame) {
    int now = 0;
    for (const auto& step : steps) {
        for (; now < step.frame - 1 && status() == Status::Going; ++now)
            frame();
        tapAt(places.at(static_cast<size_t>(step.way)));
        frame();
        ++now;
    }
    for (int i = 0; i < after && status() == Status::Going; ++i)
        frame();
}

inline std::vector<roadtest::TapSearch::Step> readSteps(const std::string& fixture) {
    std::ifstream in(testsupport::fixturePath(fixture));
    std::vector<roadtest::TapSearch::Step> steps;
    for (roadtest::TapSearch::Step s; in >> s.frame >> s.way;)
        steps.push_back(s);
    return steps;
}

// The steering form of retimeIfAsked: each moment tries a tap at every place, the spacings given.
inline bool retimeStepsIfAsked(const std::string& fixture, const std::vector<float>& places,
                               const std::vector<int>& gaps, const std::function<Status()>& status,
                               const std::function<void()>& frame, std::function<float()> progress) {
    if (!std::getenv("PRISMHOP_MODES_RETIME"))
        return true;
    roadtest::TapSearch search;
    search.status = status;
    search.frame = frame;
    search.ways = static_cast<int>(places.size());
    search.tapWay = [&places](int way) { tapAt(places[static_cast<size_t>(way)]); };
    search.progress = std::move(progress);
    search.maxTaps = 200;
    search.gaps = gaps;
    // A steered ball's moments differ by where it heads more than by a frame or a step of height:
    // coarser moments keep the search to the ones that matter, and it gives up sooner.
    search.frameStep = 4;
    search.progressStep = 0.5f;
    search.maxTries = 50000;
    const bool drawing = engine::RenderSystem::drawingEnabled;
    engine::RenderSystem::drawingEnabled = false;
    const auto steps = search.findSteps();
    engine::RenderSystem::drawingEnabled = drawing;
    if (!steps)
        return false;
    std::ofstream out(std::filesystem::path(fixture).filename());
    for (const auto& s : *steps)
        out << s.frame << " " << s.way << "\n";
    return true;
}

inline std::vector<int> readTaps(const std::string& fixture) {
    std::ifstream in(testsupport::fixturePath(fixture));
    std::vector<int> taps;
    for (int t; in >> t;)
        taps.push_back(t);
    return taps;
}

// False when retiming was asked for and no taps reach the goal. With `progress` (how far the run has
// come, such as the ball's height) the search works its way up from one new height to the next. A
// mode whose ball may wait between taps gives the longer spacings it needs to be tried as well, or,
// when its taps do more than jump, only the spacings of its own.
inline bool retimeIfAsked(const std::string& fixture, const std::function<Status()>& status,
                          const std::function<void()>& frame, std::function<float()> progress = {},
                          const std::vector<int>& moreGaps = {}, bool onlyTheseGaps = false,
                          const std::function<void()>& action = tapOnce, int maxTaps = 200) {
    if (!std::getenv("PRISMHOP_MODES_RETIME"))
        return true;
    roadtest::TapSearch search;
    search.status = status;
    search.frame = frame;
    search.tap = action;
    search.progress = std::move(progress);
    search.maxTaps = maxTaps;
    if (onlyTheseGaps)
        search.gaps.clear();
    search.gaps.insert(search.gaps.end(), moreGaps.begin(), moreGaps.end());
    // The search plays many runs; none of them needs to be seen.
    const bool drawing = engine::RenderSystem::drawingEnabled;
    engine::RenderSystem::drawingEnabled = false;
    const auto taps = search.find();
    engine::RenderSystem::drawingEnabled = drawing;
    if (!taps)
        return false;
    std::ofstream out(std::filesystem::path(fixture).filename());
    for (int t : *taps)
        out << t << "\n";
    return true;
}

// How the search looks for a mode's finishing taps when asked to re-time them.
struct Retiming {
    bool byHeight = true;       // work up from one new ball height to the next
    bool alongX = false;        // ... or along a course that runs to the right
    std::vector<int> gaps = {}; // spacings between taps to try besides the search's own
    bool onlyTheseGaps = false; // ... or in place of them, when a tap does more than jump
    int maxTaps = 200;
    // What one kept tap does (a held finger, for the modes steered by holding), and how far the run
    // has come in place of the ball's height (its depth, for the modes that go down).
    std::function<void()> action = tapOnce;
    std::function<float()> progress = {};
};

// The scripted runs of a mode's level over one of the game-run fixtures: the level loaded, a kept
// list of taps that finishes it, and steady taps that die in it.
template <class Base> class ScriptedRunTest : public Base {
protected:
    Status status() const {
        if (this->deaths > 0)
            return Status::Lost;
        return this->game->gameDone || this->mode()->gameDone ? Status::Won : Status::Going;
    }
    void playTaps(const std::vector<int>& taps, int after, const std::function<void()>& action = tapOnce) {
        scriptedrun::playTaps(
            taps, after, [this] { return status(); }, [this] { this->frames(1); }, action);
    }

    // Plays the level that is loaded from the kept taps (found anew when asked) to its finish and the
    // summary that says so.
    void finishWithKeptTaps(const std::string& fixture, int after = 600, const Retiming& retiming = {}) {
        this->frames(30);
        std::function<float()> height = retiming.progress;
        if (retiming.byHeight && !height)
            height = [this] { return this->ballY(); };
        else if (retiming.alongX)
            height = [this] { return this->ball()->getPosition().x; };
        ASSERT_TRUE(retimeIfAsked(
            fixture, [this] { return status(); }, [this] { this->frames(1); }, height, retiming.gaps,
            retiming.onlyTheseGaps, retiming.action, retiming.maxTaps))
            << "no taps finish the level";
        const auto taps = readTaps(fixture);
        ASSERT_FALSE(taps.empty()) << fixture;
        playTaps(taps, after, retiming.action);
        EXPECT_EQ(this->deaths, 0);
        ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
        this->seconds(2.0f);
        EXPECT_TRUE(this->game->gameSummaryView->isShowing());
        EXPECT_EQ(runtest::summaryView(this->game)->didWinLabel->text, "COMPLETED");
    }

    // The same with steering taps across the screen (kept as frame and place), for modes the ball is
    // steered in; `progress` is how far the run has come (the ball's height, or its depth downhill).
    void finishWithKeptSteps(const std::string& fixture, const std::vector<int>& gaps,
                             std::function<float()> progress, int after = 600) {
        this->frames(30);
        ASSERT_TRUE(retimeStepsIfAsked(
            fixture, kSteerPlaces, gaps, [this] { return status(); }, [this] { this->frames(1); },
            std::move(progress)))
            << "no steering finishes the level";
        const auto steps = readSteps(fixture);
        ASSERT_FALSE(steps.empty()) << fixture;
        scriptedrun::playSteps(
            steps, kSteerPlaces, after, [this] { return status(); }, [this] { this->frames(1); });
        EXPECT_EQ(this->deaths, 0);
        ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
        this->seconds(2.0f);
        EXPECT_TRUE(this->game->gameSummaryView->isShowing());
        EXPECT_EQ(runtest::summaryView(this->game)->didWinLabel->text, "COMPLETED");
    }

    // Taps steadily, whatever comes: the ball meets a part of another colour before the end.
    void dieTappingBlindly(int every = 9) {
        this->frames(30);
        std::vector<int> taps;
        for (int t = 1; t < 60 * 30; t += every)
            taps.push_back(t);
        playTaps(taps, 0);
        EXPECT_EQ(this->deaths, 1) << "the ball met a part of another colour";
        EXPECT_LT(this->ballY(), this->mode()->endItem->getPosition().y);
    }
};

} // namespace scriptedrun
