#pragma once
#include <functional>
#include <optional>
#include <vector>

namespace roadtest {

// Finds a schedule of taps that takes a run from where it stands to a goal, for re-timing a scripted
// road when the game's timing or random draws have changed. The run is snapshot by fork(): every
// candidate is played forward in a child process, depth first, a child per next tap, until one reaches
// the goal; the calling process is left exactly where it was.
class TapSearch {
public:
    enum class Status { Going, Lost, Won };

    // Where the run stands after each frame.
    std::function<Status()> status;
    // Advances the run one frame.
    std::function<void()> frame;
    // Plays one tap on the next frame.
    std::function<void()> tap;
    // Frames from one tap to the next, in the order they are tried.
    std::vector<int> gaps = {18, 14, 22, 10, 26, 30, 36, 7};
    int maxTaps = 80;

    // Tap frames counted from now (the first frame from now being 1), or nothing when no schedule
    // within maxTaps reaches the goal.
    std::optional<std::vector<int>> find();

private:
    Status advance(int frames);
    [[noreturn]] void explore(int elapsed, std::vector<int>& taps, int out);
};

} // namespace roadtest
