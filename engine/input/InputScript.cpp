/*
 * Turns script text into a checked list of timed actions. Loading reads a whole file into memory
 * and hands it to the parser, which goes line by line: cut the comment, split into words, read the
 * time, then the action and its numbers, then check the result before adding it. The default point
 * space and the finger now held carry over from line to line, so the order of lines matters. The
 * first bad line ends the parse with a message, and no partial script is returned.
 */
#include "engine/input/InputScript.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {
namespace {

// The whole token has to be the number: "1.5x" reads 1.5 but stops before the end, so eof() is
// false and it is refused. `out` may have been written even when the answer is false.
bool parseNumber(const std::string& token, double& out) {
    if (token.empty())
        return false;
    std::istringstream in(token);
    // The classic locale keeps the decimal point a dot, whatever the program's global locale is.
    in.imbue(std::locale::classic());
    in >> out;
    return !in.fail() && in.eof() && std::isfinite(out);
}

} // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& name,
                                              std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    bool defaultScreen = false;
    // Both are indices into mActions and not pointers, since push_back may move the actions.
    int held = -1;     // the "down" action whose finger is down
    int heldLast = -1; // ... and its latest line
    // Captures lineNo by reference, so the message names the line being read. The nullopt it
    // returns becomes parse's own empty result.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> t;
        for (std::string w; words >> w;)
            t.push_back(w);
        // Blank and comment-only lines are skipped after being counted, so line numbers in errors
        // match the file.
        if (t.empty())
            continue;
        if (t[0] == "coords") {
            if (t.size() != 2 || (t[1] != "screen" && t[1] != "viewport"))
                return fail("\"coords\" takes \"screen\" or \"viewport\"");
            defaultScreen = t[1] == "screen";
            continue;
        }
        Action a;
        a.line = lineNo;
        a.screenSpace = defaultScreen;
        const std::string& when = t[0];
        if (!when.empty() && when.back() == 'f') {
            double f;
            // The upper limit keeps the cast to int in range. A lone "f" leaves an empty token,
            // which parseNumber refuses.
            if (!parseNumber(when.substr(0, when.size() - 1), f) || f < 1 || f != std::floor(f) || f > 1e9)
                return fail("\"" + when + "\" is not a frame number (1f, 2f, ...)");
            // A frame of 1 or more marks the action as timed in frames; for seconds it stays -1,
            // and the checks below tell the two apart by this.
            a.frame = static_cast<int>(f);
        } else if (!parseNumber(when, a.time) || a.time < 0) {
            return fail("\"" + when + "\" is not a time in seconds or a frame number");
        }
        if (t.size() < 2)
            return fail("an action is missing after the time");
        const std::string& action = t[1];
        size_t i = 2;
        // The word overrides the default for this line alone, and i steps past it so that the
        // arguments start at t[i] either way.
        if (i < t.size() && (t[i] == "screen" || t[i] == "viewport"))
            a.screenSpace = t[i++] == "screen";
        std::vector<double> nums;
        if (action == "key") {
            if (t.size() != i + 1)
                return fail("\"key\" takes one key name");
            a.kind = Kind::Key;
            a.key = keyCodeFromName(t[i]);
            if (a.key == KeyCode::None)
                return fail("unknown key \"" + t[i] + "\"");
            // A key has no point, duration or finger, so it skips the checks below.
            script.mActions.push_back(a);
            continue;
        }
        // A duration may be frames ("30f").
        if ((action == "hold" || action == "drag") && i < t.size() && t[i].size() > 1 && t[i].back() == 'f') {
            double f;
            // Zero is allowed here, unlike in a start frame, which counts from 1.
            if (!parseNumber(t[i].substr(0, t[i].size() - 1), f) || f < 0 || f != std::floor(f) || f > 1e9)
                return fail("\"" + t[i] + "\" is not a number of frames (0f, 1f, ...)");
            a.durationFrames = static_cast<int>(f);
            ++i;
        }
        for (; i < t.size(); ++i) {
            double v;
            if (!parseNumber(t[i], v))
                return fail("\"" + t[i] + "\" is not a number");
            // Points and durations become floats.
            if (std::fabs(v) > std::numeric_limits<float>::max())
                return fail("\"" + t[i] + "\" is out of range");
            nums.push_back(v);
        }
        // With a frame duration the numbers are only the points.
        if (a.durationFrames >= 0)
            nums.insert(nums.begin(), 0.0);
        if (action == "tap") {
            if (nums.size() != 2)
                return fail("\"tap\" takes X Y");
            a.kind = Kind::Tap;
            a.from = a.to = {static_cast<float>(nums[0]), static_cast<float>(nums[1])};
        } else if (action == "hold") {
            // The count is the same for both kinds of duration: "hold 30f 0.5 0.5" arrives as 0,
            // 0.5, 0.5 with the 30 already in durationFrames.
            if (nums.size() != 3)
                return fail("\"hold\" takes DURATION X Y");
            a.kind = Kind::Hold;
            a.duration = nums[0];
            a.from = a.to = {static_cast<float>(nums[1]), static_cast<float>(nums[2])};
        } else if (action == "drag") {
            if (nums.size() != 5)
                return fail("\"drag\" takes DURATION X1 Y1 X2 Y2");
            a.kind = Kind::Drag;
            a.duration = nums[0];
            a.from = {static_cast<float>(nums[1]), static_cast<float>(nums[2])};
            a.to = {static_cast<float>(nums[3]), static_cast<float>(nums[4])};
        } else if (action == "down" || action == "move") {
            if (nums.size() != 2)
                return fail("\"" + action + "\" takes X Y");
            a.kind = action == "down" ? Kind::Down : Kind::Move;
            a.from = a.to = {static_cast<float>(nums[0]), static_cast<float>(nums[1])};
        } else if (action == "up") {
            if (!nums.empty())
                return fail("\"up\" takes nothing: the finger lifts where it is");
            a.kind = Kind::Up;
        } else {
            return fail("unknown action \"" + action + "\" (tap, hold, drag, down, move, up, key)");
        }
        if (a.kind == Kind::Down) {
            if (held >= 0)
                return fail("a finger is down already (line " +
                            std::to_string(script.mActions[static_cast<size_t>(held)].line) +
                            "): lift it with \"up\" first");
            // The size before the push is the index this action is about to get. A later check
            // that fails drops the whole script, so the index cannot be left pointing at nothing.
            held = heldLast = static_cast<int>(script.mActions.size());
        } else if (a.kind == Kind::Move || a.kind == Kind::Up) {
            if (held < 0)
                return fail("\"" + action + "\" with no finger down (\"down\" first)");
            // The finger's lines play in the order they are written only when their times say so.
            const Action& last = script.mActions[static_cast<size_t>(heldLast)];
            const Action& down = script.mActions[static_cast<size_t>(held)];
            // Frames and seconds cannot be ordered against each other. As each line has to match
            // the "down", it also matches the line before it, which makes the next comparison
            // valid.
            if ((a.frame > 0) != (down.frame > 0))
                return fail("a held finger's lines are all timed in frames or all in seconds");
            // Equal times pass. With "down" at 1.0 and "move" at 2.0, an "up" at 1.5 is refused.
            if (a.frame > 0 ? a.frame < last.frame : a.time < last.time)
                return fail("\"" + action + "\" comes before the line above it in time");
            // Links to the "down" itself, not to the previous line of the finger.
            a.finger = held;
            heldLast = static_cast<int>(script.mActions.size());
            // heldLast may stay stale, as it is read only while held is set, and the next "down"
            // sets both.
            if (a.kind == Kind::Up)
                held = -1;
        }
        // Only seconds can be negative here; frame durations were checked when read.
        if (a.duration < 0)
            return fail("a duration cannot be negative");
        if (!a.screenSpace)
            for (Vec2 p : {a.from, a.to})
                if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1)
                    return fail("viewport points run from 0 to 1 (use \"screen\" for pixels)");
        script.mActions.push_back(a);
    }
    // Text without actions gives an empty script rather than a failure, and a finger still held is
    // accepted.
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& filePath, std::string& error) {
    // A folder opens as a stream that reads nothing, which would play an empty script without a word.
    struct stat info {};
    // When stat itself fails, as for a missing path, the open below reports it.
    if (::stat(filePath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = filePath + ": not a file, so it is no input script";
        return std::nullopt;
    }
    // Binary mode keeps a carriage return at a line's end, but splitting into words drops it as
    // whitespace.
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        error = filePath + ": cannot read the input script";
        return std::nullopt;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, yet str() still gives the empty text that parse
    // accepts.
    ss << in.rdbuf();
    return parse(ss.str(), filePath, error);
}

} // namespace engine
