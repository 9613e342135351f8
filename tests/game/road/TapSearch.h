#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <vector>

namespace roadtest {

// fork() for a search's snapshot of the run: first the web requests under way are let finish, as a
// request's thread would not exist in the child, where its handle could name another thread (joining
// it hung the child).
pid_t forkRun();

// Finds a schedule of taps that takes a run from where it stands to a goal, for re-timing a scripted
// road when the game's timing or random draws have changed. The run is snapshot by fork(): every
// candidate is played forward in a child process, depth first, a child per next tap, until one reaches
// the goal; the calling process is left exactly where it was.
//
// Given the run's progress (such as the ball's height), the search also remembers, in memory its
// processes share, the moments it has tapped from: a tap at about the same frame and height as one
// tried before leads where that one led, so it is not played again. Lines of taps that hover without
// climbing for long are given up. That keeps the search to the moments that differ, so that it can
// wait below an obstacle for the gap to come round instead of trying every rhythm of hovering.
class TapSearch {
public:
    enum class Status { Going, Lost, Won };

    // Where the run stands after each frame.
    std::function<Status()> status;
    // Advances the run one frame.
    std::function<void()> frame;
    // Plays one tap on the next frame.
    std::function<void()> tap;
    // Where a tap may go, when it does more than one thing (taps across the screen that steer the
    // ball): each moment tries every way in turn, and the schedule says which was taken. With more
    // than one way, tapWay plays them and tap is not used.
    int ways = 1;
    std::function<void(int)> tapWay;
    // How far the run has come; optional.
    std::function<float()> progress;
    // With progress: what else sets a moment apart, as a small whole number (such as the ball's
    // colour, which a switcher draws at random, or where across the slope a ball is that goes down at
    // one speed), where progress alone would take two balls in different places for one; optional.
    std::function<int()> state;
    // Frames from one tap to the next, in the order they are tried.
    std::vector<int> gaps = {18, 14, 22, 10, 26, 30, 36, 7};
    int maxTaps = 80;
    // With progress: moments within these many frames and this much progress count as one.
    int frameStep = 2;
    float progressStep = 0.1f;
    // With progress: a line of taps that has not come further for this many frames is given up.
    int stallFrames = 600;
    // With progress: the most taps tried before the search gives up.
    int maxTries = 400000;

    // Tap frames counted from now (the first frame from now being 1), or nothing when no schedule
    // within maxTaps reaches the goal.
    std::optional<std::vector<int>> find();

    struct Step {
        int frame = 0;
        int way = 0;
    };
    // The same, with the way of each tap.
    std::optional<std::vector<Step>> findSteps();

    // With progress, after a search: the furthest any line of taps came, and after how many frames,
    // so that a search that finds nothing says where the level stops it.
    float furthest = 0.0f;
    int furthestFrame = 0;

private:
    struct Seen;
    Status advance(int frames, int elapsed);
    bool firstVisit(int elapsed, int way);
    void playTap(int way);
    [[noreturn]] void explore(int elapsed, std::vector<Step>& steps, int out);
    void noteFurthest(int elapsed);

    Seen* mSeen = nullptr;
    const std::vector<Step>* mLine = nullptr;
    float mBest = 0.0f;
    int mSinceBest = 0;
};

} // namespace roadtest
