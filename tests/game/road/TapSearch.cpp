#include "TapSearch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace roadtest {

namespace {

bool succeeded(pid_t child) {
    int state = 0;
    while (waitpid(child, &state, 0) < 0) {
    }
    return WIFEXITED(state) && WEXITSTATUS(state) == 0;
}

[[noreturn]] void report(int out, const std::vector<int>& taps) {
    std::string text;
    for (int t : taps)
        text += std::to_string(t) + "\n";
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(out, text.data() + done, text.size() - done);
        if (n <= 0)
            _exit(2);
        done += static_cast<size_t>(n);
    }
    _exit(0);
}

} // namespace

TapSearch::Status TapSearch::advance(int frames) {
    for (int i = 0; i < frames; ++i) {
        frame();
        if (const Status s = status(); s != Status::Going)
            return s;
    }
    return Status::Going;
}

void TapSearch::explore(int elapsed, std::vector<int>& taps, int out) {
    if (taps.size() >= static_cast<size_t>(maxTaps))
        _exit(1);
    for (int gap : gaps) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0)
            _exit(2);
        if (child == 0) {
            Status s = advance(gap - 1);
            if (s == Status::Won)
                report(out, taps);
            if (s == Status::Lost)
                _exit(1);
            tap();
            taps.push_back(elapsed + gap);
            s = advance(1);
            if (s == Status::Won)
                report(out, taps);
            if (s == Status::Lost)
                _exit(1);
            explore(elapsed + gap, taps, out);
        }
        if (succeeded(child))
            _exit(0);
    }
    _exit(1);
}

std::optional<std::vector<int>> TapSearch::find() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        std::vector<int> taps;
        explore(0, taps, pipeEnds[1]);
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
    std::vector<int> taps;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        taps.push_back(std::stoi(text.substr(at, end - at)));
        at = end + 1;
    }
    return taps;
}

} // namespace roadtest
