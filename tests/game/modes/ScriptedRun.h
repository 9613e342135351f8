#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "game/road/TapSearch.h"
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

// False when retiming was asked for and no taps reach the goal. A mode whose taps do more than jump
// may search with gaps of its own.
inline bool retimeIfAsked(const std::string& fixture, const std::function<Status()>& status,
                          const std::function<void()>& frame, const std::vector<int>& gaps = {}) {
    if (!std::getenv("PRISMHOP_MODES_RETIME"))
        return true;
    roadtest::TapSearch search;
    search.status = status;
    search.frame = frame;
    search.tap = [] { tapOnce(); };
    search.maxTaps = 200;
    if (!gaps.empty())
        search.gaps = gaps;
    const auto taps = search.find();
    if (!taps)
        return false;
    std::ofstream out(std::filesystem::path(fixture).filename());
    for (int t : *taps)
        out << t << "\n";
    return true;
}

} // namespace scriptedrun
