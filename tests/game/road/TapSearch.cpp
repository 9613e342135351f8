#include "TapSearch.h"

#include <sys/mman.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "engine/net/WebRequest.h"

namespace roadtest {

pid_t forkRun() {
    engine::WebRequest::waitForAll();
    std::fflush(nullptr);
    return fork();
}

// The moments tapped from, as an open-addressed table in memory shared by every process of one
// search. Only one process of the search runs at a time (each waits for its child), so it needs no
// lock.
struct TapSearch::Seen {
    static constexpr size_t Slots = size_t{1} << 21;
    int tries = 0;
    bool exhausted = false;
    float furthest = 0.0f;
    int furthestFrame = 0;
    uint64_t keys[Slots];
};

namespace {

// A child of the search goes with its parent, and a stop sent to the whole group stops it: the game's
// own handler only asks the run to quit, and the search would play on.
void followParent() {
    std::signal(SIGTERM, SIG_DFL);
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
}

bool succeeded(pid_t child) {
    int state = 0;
    while (waitpid(child, &state, 0) < 0) {
    }
    return WIFEXITED(state) && WEXITSTATUS(state) == 0;
}

[[noreturn]] void report(int out, const std::vector<TapSearch::Step>& steps) {
    std::string text;
    for (const TapSearch::Step& s : steps)
        text += std::to_string(s.frame) + " " + std::to_string(s.way) + "\n";
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(out, text.data() + done, text.size() - done);
        if (n <= 0)
            _exit(2);
        done += static_cast<size_t>(n);
    }
    _exit(0);
}

uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

} // namespace

void TapSearch::noteFurthest(int elapsed) {
    const float now = progress();
    if (now <= mSeen->furthest)
        return;
    // A long search says as it goes how far it has come, a line for each whole unit, with the taps
    // that came so far (frame and way), to be played up to where the level stops it.
    if (std::floor(now) > std::floor(mSeen->furthest)) {
        std::string line;
        for (const Step& s : *mLine)
            line += " " + std::to_string(s.frame) + ":" + std::to_string(s.way);
        std::fprintf(stderr, "search: came to %.1f, %d frames in, after %d tries; taps%s\n", now, elapsed,
                     mSeen->tries, line.c_str());
    }
    mSeen->furthest = now;
    mSeen->furthestFrame = elapsed;
}

TapSearch::Status TapSearch::advance(int frames, int elapsed) {
    for (int i = 0; i < frames; ++i) {
        frame();
        if (const Status s = status(); s != Status::Going)
            return s;
        if (progress) {
            noteFurthest(elapsed + i + 1);
            const float now = progress();
            if (now > mBest + 0.5f) {
                mBest = now;
                mSinceBest = 0;
            } else {
                ++mSinceBest;
            }
        }
    }
    return Status::Going;
}

// The way of the last tap is part of the moment: a ball steered elsewhere is somewhere else; so is
// the state the mode gives.
bool TapSearch::firstVisit(int elapsed, int way) {
    const auto when = static_cast<int64_t>(elapsed / frameStep);
    const auto where = static_cast<int64_t>(std::lround(progress() / progressStep));
    const auto other = static_cast<uint32_t>(state ? state() : 0);
    const uint64_t key = mix(mix((static_cast<uint64_t>(when) << 32) ^ static_cast<uint32_t>(where) ^
                                 (static_cast<uint64_t>(way) << 56)) ^
                             other) |
                         1;
    for (size_t slot = key & (Seen::Slots - 1);; slot = (slot + 1) & (Seen::Slots - 1)) {
        if (mSeen->keys[slot] == key)
            return false;
        if (mSeen->keys[slot] == 0) {
            mSeen->keys[slot] = key;
            return true;
        }
    }
}

void TapSearch::playTap(int way) {
    if (ways > 1)
        tapWay(way);
    else
        tap();
}

void TapSearch::explore(int elapsed, std::vector<Step>& taps, int out) {
    mLine = &taps;
    if (taps.size() >= static_cast<size_t>(maxTaps))
        _exit(1);
    const int wayCount = ways > 1 ? ways : 1;
    for (int at = 0; at < static_cast<int>(gaps.size()) * wayCount; ++at) {
        const int gap = gaps[at / wayCount];
        const int way = at % wayCount;
        if (mSeen && mSeen->exhausted)
            _exit(1);
        const pid_t child = forkRun();
        if (child < 0)
            _exit(2);
        if (child == 0) {
            followParent();
            Status s = advance(gap - 1, elapsed);
            if (s == Status::Won)
                report(out, taps);
            if (s == Status::Lost)
                _exit(1);
            playTap(way);
            taps.push_back({elapsed + gap, way});
            s = advance(1, elapsed + gap - 1);
            if (s == Status::Won)
                report(out, taps);
            if (s == Status::Lost)
                _exit(1);
            if (mSeen) {
                if (mSinceBest > stallFrames || !firstVisit(elapsed + gap, way))
                    _exit(1);
                if (++mSeen->tries > maxTries) {
                    mSeen->exhausted = true;
                    _exit(1);
                }
            }
            explore(elapsed + gap, taps, out);
        }
        if (succeeded(child))
            _exit(0);
    }
    _exit(1);
}

std::optional<std::vector<int>> TapSearch::find() {
    const auto steps = findSteps();
    if (!steps)
        return std::nullopt;
    std::vector<int> taps;
    for (const Step& s : *steps)
        taps.push_back(s.frame);
    return taps;
}

std::optional<std::vector<TapSearch::Step>> TapSearch::findSteps() {
    if (progress) {
        void* shared = mmap(nullptr, sizeof(Seen), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return std::nullopt;
        mSeen = new (shared) Seen;
        mBest = progress();
        mSinceBest = 0;
        mSeen->furthest = mBest;
        furthest = mBest;
        furthestFrame = 0;
    }
    struct Unmap {
        TapSearch& search;
        ~Unmap() {
            if (!search.mSeen)
                return;
            search.furthest = search.mSeen->furthest;
            search.furthestFrame = search.mSeen->furthestFrame;
            munmap(search.mSeen, sizeof(Seen));
            search.mSeen = nullptr;
        }
    } unmap{*this};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = forkRun();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        followParent();
        close(pipeEnds[0]);
        std::vector<Step> steps;
        explore(0, steps, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    if (!succeeded(child))
        return std::nullopt;
    std::vector<Step> steps;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        const size_t space = line.find(' ');
        steps.push_back({std::stoi(line.substr(0, space)), std::stoi(line.substr(space + 1))});
        at = end + 1;
    }
    return steps;
}

} // namespace roadtest
