#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"

namespace engine {

// Timed touches and keys for headless runs (--input PATH). One action a line; '#' starts a comment.
//
//   <time> <action> [screen|viewport] <arguments>
//
//   time   seconds since the script started ("1.5"), or a frame number ("90f", the script's first
//          frame being 1)
//   tap  X Y                    a finger down, lifted on the next frame
//   hold DURATION X Y           a finger down for DURATION, then lifted
//   drag DURATION X1 Y1 X2 Y2   a finger down at the first point, moved evenly, lifted at the second
//   down X Y                    a finger down that stays down until an "up" line lifts it
//   move X Y                    that finger moves to the point (it stays there until the next line)
//   up                          that finger lifts where it is
//   key  NAME                   a key pressed for one frame ("escape" is the back key, "space", "a",
//                               "7", "f1", "left", ...)
//
// A DURATION is seconds ("0.5") or frames ("30f": lifted on the thirtieth frame after the one it went
// down in). Points are viewport fractions (0..1, origin at the bottom left) unless "screen" gives
// pixels (origin at the bottom left, as Input reports them). A line "coords screen" or "coords
// viewport" changes the default for the lines after it. Actions that overlap in time are separate
// fingers. A "down" finger is one at a time: its "move" and "up" lines follow it in time order, timed
// the same way (all frames or all seconds), before the next "down"; one never lifted stays down to
// the end of the run, as a finger held on a paddle does.
class InputScript {
public:
    enum class Kind { Tap, Hold, Drag, Down, Move, Up, Key };
    struct Action {
        Kind kind = Kind::Tap;
        double time = 0.0;       // seconds, when frame < 0
        int frame = -1;          // 1-based frame, or -1
        double duration = 0.0;   // seconds, when durationFrames < 0
        int durationFrames = -1; // frames, or -1
        // For "move" and "up": the index of the "down" action whose finger it is.
        int finger = -1;
        bool screenSpace = false;
        Vec2 from;
        Vec2 to;
        KeyCode key = KeyCode::None;
        int line = 0;
    };

    // Reads a script; on failure answers nothing and says why in `error`, naming the line
    // ("input.txt:3: unknown action \"tapp\"").
    static std::optional<InputScript> parse(const std::string& text, const std::string& name,
                                            std::string& error);
    static std::optional<InputScript> load(const std::string& filePath, std::string& error);

    const std::vector<Action>& actions() const { return mActions; }

private:
    std::vector<Action> mActions;
};

} // namespace engine
