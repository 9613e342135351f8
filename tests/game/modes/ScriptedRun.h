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

inline void tapOnce() {
    std::string error;
    engine::Input::playScript(*engine::InputScript::parse("1f tap 0.5 0.5\n", "tap", error));
}

// Taps at the given frames (counted from now, the first frame being 1), then up to `after` frames
// more, stopping as soon as the run is won or lost.
inline void playTaps(const std::vector<int>& taps, int after, const std::function<Status()>& status,
                     const std::function<void()>& frame) {
    int now = 0;
    for (int t : taps) {
        for (; now < t - 1 && status() == Status::Going; ++now)
            frame();
        tapOnce();
        frame();
        ++now;
    }
    for (int i = 0; i < after && status() == Status::Going; ++i)
        frame();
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
                          const std::vector<int>& moreGaps = {}, bool onlyTheseGaps = false) {
    if (!std::getenv("PRISMHOP_MODES_RETIME"))
        return true;
    roadtest::TapSearch search;
    search.status = status;
    search.frame = frame;
    search.tap = [] { tapOnce(); };
    search.progress = std::move(progress);
    search.maxTaps = 200;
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

// The scripted runs of a mode's level over one of the game-run fixtures: the level loaded, a kept
// list of taps that finishes it, and steady taps that die in it.
template <class Base> class ScriptedRunTest : public Base {
protected:
    Status status() const {
        if (this->deaths > 0)
            return Status::Lost;
        return this->game->gameDone || this->mode()->gameDone ? Status::Won : Status::Going;
    }
    void playTaps(const std::vector<int>& taps, int after) {
        scriptedrun::playTaps(
            taps, after, [this] { return status(); }, [this] { this->frames(1); });
    }

    // Plays the level that is loaded from the kept taps (found anew when asked) to its finish and the
    // summary that says so. A mode whose ball waits between taps gives the longer spacings it needs.
    void finishWithKeptTaps(const std::string& fixture, int after = 600,
                            const std::vector<int>& moreGaps = {}) {
        this->frames(30);
        ASSERT_TRUE(retimeIfAsked(
            fixture, [this] { return status(); }, [this] { this->frames(1); },
            [this] { return this->ballY(); }, moreGaps))
            << "no taps finish the level";
        const auto taps = readTaps(fixture);
        ASSERT_FALSE(taps.empty()) << fixture;
        playTaps(taps, after);
        EXPECT_EQ(this->deaths, 0);
        ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
        this->seconds(2.0f);
        EXPECT_TRUE(this->game->gameSummaryView->isShowing());
        EXPECT_EQ(runtest::summaryView(this->game)->didWinLabel->text, "COMPLETED");
    }

    // Taps every nine frames, whatever comes: the ball meets a part of another colour before the end.
    void dieTappingBlindly() {
        this->frames(30);
        std::vector<int> taps;
        for (int t = 1; t < 60 * 30; t += 9)
            taps.push_back(t);
        playTaps(taps, 0);
        EXPECT_EQ(this->deaths, 1) << "the ball met a part of another colour";
        EXPECT_LT(this->ballY(), this->mode()->endItem->getPosition().y);
    }
};

} // namespace scriptedrun
