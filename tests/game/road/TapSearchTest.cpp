#include "TapSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace roadtest {
namespace {

// A run whose progress is its frame, as for a ball that goes on at one speed, and whose taps each
// turn a switch: the switch must be on from frame 25, and the run is won at frame 35. Tapping at 10
// and 20 reaches frame 20 first, with the switch off, and loses; a single tap at 20 reaches the same
// frame and progress with it on, and wins.
struct SwitchRun {
    int frame = 0;
    bool on = false;

    TapSearch::Status status() const {
        if (frame >= 25 && !on)
            return TapSearch::Status::Lost;
        return frame >= 35 ? TapSearch::Status::Won : TapSearch::Status::Going;
    }
};

// Were the switch no part of the moment, the losing line's visit to frame 20 would stand for the
// winning one, which would never be played.
TEST(TapSearchTest, AStateKeepsApartMomentsOfOneFrameAndProgress) {
    SwitchRun run;
    TapSearch search;
    search.status = [&run] { return run.status(); };
    search.frame = [&run] { ++run.frame; };
    search.tap = [&run] { run.on = !run.on; };
    search.progress = [&run] { return static_cast<float>(run.frame); };
    search.state = [&run] { return run.on ? 1 : 0; };
    search.gaps = {10, 20};
    search.maxTaps = 4;
    const auto taps = search.find();
    ASSERT_TRUE(taps) << "the single tap at 20 is tried";
    EXPECT_EQ(*taps, std::vector<int>{20});
    EXPECT_EQ(run.frame, 0) << "the search plays its runs in other processes";
}

} // namespace
} // namespace roadtest
