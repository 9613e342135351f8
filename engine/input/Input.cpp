/*
 * Gathers SDL events, scripted actions and injected pointer and key calls into one per-frame
 * picture of touches, mouse buttons, keys and text. At beginFrame the registered system lines up
 * the releases held back last frame, then SDL, script and queued events, and folds them in that
 * order into the single state behind st(). The Input getters read what the latest beginFrame left
 * there. A touch or key pressed and released within one frame is spread over two, so that polling
 * code sees both edges. The shared state has no lock, so calls belong on the thread that runs the
 * frame.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Backend.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {

// Each producer tags its source ids with its own high bit, so a mouse, script or SDL finger cannot
// match another's live touch. Callers of pointerDown share the same id space and need to keep
// clear of these bits.
constexpr uint64_t kMouseSource = 1ull << 62;
constexpr uint64_t kScriptSource = 1ull << 61;
constexpr uint64_t kSdlTouchSource = 1ull << 60;
constexpr int kButtons = 3;
// Sizes the key arrays, so it relies on Count following every usable key code.
constexpr int kKeys = static_cast<int>(KeyCode::Count);

// Built with brace lists in member order: type, source, position, key. Key events pass source 0
// and an empty position, which apply() ignores for them.
struct RawEvent {
    enum Type { Down, Move, Up, Cancel, KeyDown, KeyUp } type;
    uint64_t source = 0;
    Vec2 position;
    KeyCode key = KeyCode::None;
};

// A finger as tracked between frames. The three flags describe the current frame only: beganNow is
// cleared at the next beginFrame, and a touch with either of the others set is removed there.
struct LiveTouch {
    uint64_t source;
    Touch touch;
    // Position at the start of the frame; deltaPosition is measured from it, so several moves in
    // one frame give one net delta.
    Vec2 framePosition;
    bool beganNow = false;
    bool endedNow = false;
    bool canceledNow = false;
};

// Progress of a playing script. An action is named by its index in script.actions(), and that list
// must not change while the run holds indices into it.
struct ScriptRun {
    InputScript script;
    // Parallel to the action list: true once an action has fired, which keeps it from firing
    // again.
    std::vector<bool> started;
    struct Active {
        size_t action;
        uint64_t source;
        double endClock;
        double startClock;
        // For durations in frames; -1 otherwise.
        int endFrame = -1;
        int startFrame = -1;
        // Where the finger is (a "down" finger stays where its last line put it).
        Vec2 at;
    };
    // Only fingers still down are listed: holds and drags under way, and "down" fingers waiting
    // for their "up".
    std::vector<Active> active;
    double clock = 0.0;
    int frame = 0;
};

struct InputState {
    std::vector<LiveTouch> live;
    std::vector<Touch> touches;
    // Events from the pointer and key calls, waiting for the next beginFrame.
    std::vector<RawEvent> queue;
    // Releases that arrived in the same frame as their press; they are applied first in the next
    // frame.
    std::vector<RawEvent> deferred;

    std::array<bool, kKeys> keyHeld{}, keyDownNow{}, keyUpNow{};
    // Written straight from SDL events in pumpSdl, not through apply(), so a fast click can set
    // both the down and the up flag in one frame.
    std::array<bool, kButtons> mouseHeld{}, mouseDownNow{}, mouseUpNow{};
    Vec2 mousePos;
    Vec2 scroll;
    std::string text;
    // Button 0 as seen through the first touch.
    bool mirrorHeld = false, mirrorDown = false, mirrorUp = false;

    Input::PointerOverUiQuery uiQuery;
    std::optional<ScriptRun> script;
    std::map<std::pair<int64_t, int64_t>, uint64_t> sdlFingers;
    // Keeps counting even across clearState(), so an SDL finger id is not handed out twice.
    uint64_t nextSdlFinger = 0;

    double lastTapTime = -1.0;
    Vec2 lastTapPos;
    int lastTapCount = 0;
    bool minimized = false;
    bool fingersWarned = false;
};

InputState& st() {
    static InputState s;
    return s;
}

// Viewport (0.5, 0.5) on a 1280 by 720 screen gives (640, 360). Y already points up here, so
// nothing is flipped.
Vec2 viewportToScreen(Vec2 vp) {
    return {vp.x * static_cast<float>(Graphics::width()), vp.y * static_cast<float>(Graphics::height())};
}

// Window points (y down) to target pixels (y up).
Vec2 windowToScreen(float x, float y) {
    // The scale stays 1 when there is no window or its size is zero, which also avoids a division
    // by zero.
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* w = backend::window()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(backend::targetWidth()) / static_cast<float>(ww);
            sy = static_cast<float>(backend::targetHeight()) / static_cast<float>(wh);
        }
    }
    // With an 800 by 600 window and a 1600 by 1200 target, the point (100, 50) becomes (200, 1200
    // - 100) = (200, 1100).
    return {x * sx, static_cast<float>(backend::targetHeight()) - y * sy};
}

// The three ranges are mapped by offset, so KeyCode must keep its letters, digits and function
// keys contiguous and in SDL's order. Keys without a mapping give None, and pumpSdl drops them.
KeyCode fromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
    // Android's back button arrives as this key and acts as Escape.
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    default:
        return KeyCode::None;
    }
}

int buttonIndex(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// Maps SDL's touch and finger pair to a source id. Only a finger-down may create one; motion or
// lift of an unknown finger returns 0, which no real id can equal because the tag bit is set.
uint64_t sdlFinger(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    auto& s = st();
    auto key = std::make_pair(static_cast<int64_t>(touch), static_cast<int64_t>(finger));
    auto it = s.sdlFingers.find(key);
    if (it != s.sdlFingers.end())
        return it->second;
    if (!create)
        return 0;
    uint64_t id = kSdlTouchSource | s.nextSdlFinger++;
    s.sdlFingers[key] = id;
    return id;
}

// Backgrounding and window minimising can both report the same change, so the pause notice goes
// out only when the state really flips.
void setMinimized(bool minimized) {
    auto& s = st();
    if (s.minimized == minimized)
        return;
    s.minimized = minimized;
    Application::notifyPause(minimized);
}

void pumpSdl(std::vector<RawEvent>& out) {
    // Without SDL's event subsystem there is nothing to poll; scripts and queued events still
    // work.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    auto& s = st();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Application::quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setMinimized(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setMinimized(false);
            break;
        case SDL_WINDOWEVENT:
            backend::handleWindowEvent(e.window);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                Application::notifyFocus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                Application::notifyFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                setMinimized(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                setMinimized(false);
            break;
        case SDL_MOUSEMOTION:
            // SDL also synthesises mouse events from touches. They are skipped here and for
            // buttons, since the finger events already cover them and one finger would count
            // twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            s.mousePos = windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // The mouse is a touch only while the left button is down, so hovering moves mousePos
            // and produces no touch event.
            if (s.mouseHeld[0])
                out.push_back({RawEvent::Move, kMouseSource, s.mousePos});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            int b = buttonIndex(e.button.button);
            if (b < 0)
                break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            s.mousePos = windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // Compared with the old held state before it is overwritten, so a repeated press or a
            // stray release raises no edge.
            if (down && !s.mouseHeld[b])
                s.mouseDownNow[b] = true;
            if (!down && s.mouseHeld[b])
                s.mouseUpNow[b] = true;
            s.mouseHeld[b] = down;
            // The left button is a finger.
            if (b == 0)
                out.push_back({down ? RawEvent::Down : RawEvent::Up, kMouseSource, s.mousePos});
            break;
        }
        case SDL_MOUSEWHEEL:
            s.scroll += Vec2{e.wheel.preciseX, e.wheel.preciseY};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions with y down: (0.25, 0.1) on a 1600 by 1200
            // target becomes (400, 1080).
            Vec2 p{e.tfinger.x * static_cast<float>(backend::targetWidth()),
                   (1.0f - e.tfinger.y) * static_cast<float>(backend::targetHeight())};
            uint64_t src = sdlFinger(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (!src)
                break;
            RawEvent::Type t = e.type == SDL_FINGERDOWN ? RawEvent::Down
                               : e.type == SDL_FINGERUP ? RawEvent::Up
                                                        : RawEvent::Move;
            out.push_back({t, src, p});
            // Forgetting the finger at once gives its next press a new id, even in the same frame,
            // so a release still held back for the old touch cannot end the new one.
            if (e.type == SDL_FINGERUP)
                s.sdlFingers.erase(std::make_pair(static_cast<int64_t>(e.tfinger.touchId),
                                                  static_cast<int64_t>(e.tfinger.fingerId)));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped; a held key counts as one press.
            if (e.key.repeat)
                break;
            KeyCode k = fromSdl(e.key.keysym.sym);
            if (k != KeyCode::None)
                out.push_back({e.type == SDL_KEYDOWN ? RawEvent::KeyDown : RawEvent::KeyUp, 0, {}, k});
            break;
        }
        case SDL_TEXTINPUT:
            // Appended, because several text events can arrive in one frame.
            s.text += e.text.text;
            break;
        default:
            break;
        }
    }
}

// Advances the fingers already down first and starts due actions afterwards, so an action does not
// move on in the frame it starts. The clock uses unscaled time, so time scaling does not slow a
// script.
void runScript(std::vector<RawEvent>& out) {
    auto& s = st();
    if (!s.script)
        return;
    ScriptRun& run = *s.script;
    run.clock += Time::unscaledDeltaTime();
    // Counted before the checks, so the first frame of a run is frame 1.
    run.frame += 1;
    // Absorbs rounding in the summed clock: at 0.99995 an action set for 1.0 is already due.
    constexpr double eps = 1e-4;
    const auto& actions = run.script.actions();
    // Fingers under way move on or lift.
    auto point = [](const InputScript::Action& a, Vec2 p) { return a.screenSpace ? p : viewportToScreen(p); };
    for (auto it = run.active.begin(); it != run.active.end();) {
        const auto& a = actions[it->action];
        // A "down" finger lifts at its "up" line only.
        if (a.kind == InputScript::Kind::Down) {
            ++it;
            continue;
        }
        Vec2 from = point(a, a.from);
        Vec2 to = point(a, a.to);
        // A duration in frames takes precedence over one in seconds.
        const bool ends = it->endFrame >= 0 ? run.frame >= it->endFrame : run.clock + eps >= it->endClock;
        if (ends) {
            if (a.kind == InputScript::Kind::Drag)
                out.push_back({RawEvent::Move, it->source, to});
            out.push_back({RawEvent::Up, it->source, to});
            it = run.active.erase(it);
            continue;
        }
        if (a.kind == InputScript::Kind::Drag) {
            // A drag of 4 frames begun at frame 10 has endFrame 14, so at frame 12 f is 2 / 4 =
            // 0.5. Zero lengths never reach the division, as those actions are lifted when they
            // start.
            float f = 1.0f;
            if (it->endFrame >= 0) {
                f = static_cast<float>(run.frame - it->startFrame) /
                    static_cast<float>(it->endFrame - it->startFrame);
            } else if (double span = it->endClock - it->startClock; span > 0) {
                f = static_cast<float>((run.clock - it->startClock) / span);
            }
            out.push_back({RawEvent::Move, it->source, Vec2::lerp(from, to, f)});
        }
        ++it;
    }
    // Finds a held finger by the index of the "down" action that pressed it. The search is
    // repeated for each use because adding to or erasing from active invalidates iterators.
    auto heldFinger = [&run](int down) {
        return std::find_if(run.active.begin(), run.active.end(), [down](const ScriptRun::Active& f) {
            return f.action == static_cast<size_t>(down);
        });
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        if (run.started[i])
            continue;
        const auto& a = actions[i];
        // A frame number above 0 decides alone; otherwise the time does. After a long frame,
        // everything overdue fires together in list order.
        bool due = a.frame > 0 ? run.frame >= a.frame : run.clock + eps >= a.time;
        if (!due)
            continue;
        run.started[i] = true;
        // Each action that presses gets its own finger, so overlapping taps and drags stay
        // separate touches.
        uint64_t source = kScriptSource | i;
        Vec2 from = a.screenSpace ? a.from : viewportToScreen(a.from);
        switch (a.kind) {
        case InputScript::Kind::Key:
            out.push_back({RawEvent::KeyDown, 0, {}, a.key});
            // Sent together with the press; apply() holds the release back a frame, and does the
            // same for the Up of a tap.
            out.push_back({RawEvent::KeyUp, 0, {}, a.key});
            break;
        case InputScript::Kind::Tap:
            out.push_back({RawEvent::Down, source, from});
            out.push_back({RawEvent::Up, source, from});
            break;
        case InputScript::Kind::Hold:
        case InputScript::Kind::Drag:
            out.push_back({RawEvent::Down, source, from});
            // A zero length presses and lifts at once. With durationFrames at 5 and a start in
            // frame 10, the finger stays active until frame 15.
            if (a.durationFrames >= 0 ? a.durationFrames == 0 : a.duration <= 0.0) {
                out.push_back({RawEvent::Up, source, point(a, a.to)});
            } else if (a.durationFrames >= 0) {
                run.active.push_back(
                    {i, source, 0.0, run.clock, run.frame + a.durationFrames, run.frame, from});
            } else {
                run.active.push_back({i, source, run.clock + a.duration, run.clock, -1, -1, from});
            }
            break;
        case InputScript::Kind::Down:
            out.push_back({RawEvent::Down, source, from});
            // The end values are unused for this kind: the loop above skips it, and only an "up"
            // line removes it.
            run.active.push_back({i, source, 0.0, run.clock, -1, run.frame, from});
            break;
        case InputScript::Kind::Move:
            // With no such finger down, the line does nothing but still counts as started.
            if (auto f = heldFinger(a.finger); f != run.active.end()) {
                f->at = from;
                out.push_back({RawEvent::Move, f->source, from});
            }
            break;
        case InputScript::Kind::Up:
            if (auto f = heldFinger(a.finger); f != run.active.end()) {
                // Lifts where the last "move" left the finger, not at a position of the "up" line.
                out.push_back({RawEvent::Up, f->source, f->at});
                run.active.erase(f);
            }
            break;
        }
    }
}

// Touches that finished this frame are passed over, so a new press from the same source starts a
// fresh touch. The pointer is good only until the live list changes.
LiveTouch* findLive(uint64_t source) {
    for (auto& t : st().live)
        if (t.source == source && !t.endedNow && !t.canceledNow)
            return &t;
    return nullptr;
}

// A screen tracks a handful of fingers; more at once (a script's thousand taps on one frame) are left
// out, which keeps every look-up over the live touches bounded.
constexpr size_t kMaxFingers = 32;

// Builds a bit mask of the ids in use and counts its trailing ones: ids 0, 1 and 3 give binary
// 1011, so the result is 2. Touches that ended this frame still hold their id until the next one.
int lowestFreeFinger() {
    uint64_t used = 0;
    for (auto& t : st().live)
        if (t.touch.fingerId >= 0 && t.touch.fingerId < 64)
            used |= uint64_t{1} << t.touch.fingerId;
    return std::countr_one(used);
}

// Folds one event into the state. Events for unknown sources and repeated key edges are ignored,
// so producers need not track what was accepted.
void apply(const RawEvent& e) {
    auto& s = st();
    switch (e.type) {
    case RawEvent::Down: {
        // A second press of a finger already down only moves it.
        if (LiveTouch* t = findLive(e.source)) {
            t->touch.position = e.position;
            break;
        }
        // Finished touches still in the list count towards the limit. The later moves and lifts of
        // a finger left out find no live touch and are dropped.
        if (s.live.size() >= kMaxFingers) {
            if (!s.fingersWarned)
                Log::warning("input: more than " + std::to_string(kMaxFingers) +
                             " fingers down at once; the others are left out");
            s.fingersWarned = true;
            break;
        }
        LiveTouch t;
        t.source = e.source;
        t.touch.fingerId = lowestFreeFinger();
        t.touch.position = t.touch.startPosition = t.framePosition = e.position;
        t.beganNow = true;
        double now = Time::realtimeSinceStartupAsDouble();
        // A tap released at 10.0 s followed by a press at 10.2 s, 20 pixels away, gets tapCount 2;
        // after 0.35 s or at 50 pixels the count restarts at 1.
        bool repeat = s.lastTapTime >= 0 && now - s.lastTapTime < 0.35 &&
                      (e.position - s.lastTapPos).magnitude() < 50.0f;
        t.touch.tapCount = repeat ? s.lastTapCount + 1 : 1;
        s.live.push_back(t);
        break;
    }
    case RawEvent::Move:
        if (LiveTouch* t = findLive(e.source))
            t->touch.position = e.position;
        break;
    case RawEvent::Up:
    case RawEvent::Cancel: {
        LiveTouch* t = findLive(e.source);
        if (!t)
            break;
        // Down and up in one frame: the touch ends in the next frame, so it is seen.
        if (t->beganNow) {
            // By then beganNow has been cleared, so the event goes through instead of being held
            // back again.
            s.deferred.push_back(e);
            break;
        }
        if (e.type == RawEvent::Up) {
            t->touch.position = e.position;
            t->endedNow = true;
            // Only the distance from the start decides whether this was a tap; how long the finger
            // was down does not matter.
            if ((t->touch.position - t->touch.startPosition).magnitude() < 50.0f) {
                s.lastTapTime = Time::realtimeSinceStartupAsDouble();
                s.lastTapPos = t->touch.position;
                s.lastTapCount = t->touch.tapCount;
            }
        } else {
            // The event's position is not used, since pointerCancel has none to give, and a
            // cancelled touch never counts as a tap.
            t->canceledNow = true;
        }
        break;
    }
    case RawEvent::KeyDown: {
        int k = static_cast<int>(e.key);
        // The range check guards the array index; a key already held raises no second down edge.
        if (k <= 0 || k >= kKeys || s.keyHeld[k])
            break;
        s.keyHeld[k] = true;
        s.keyDownNow[k] = true;
        // The desktop's full-screen key, wherever the game is.
        if (e.key == KeyCode::F11)
            Graphics::setFullscreen(!Graphics::isFullscreen());
        break;
    }
    case RawEvent::KeyUp: {
        int k = static_cast<int>(e.key);
        if (k <= 0 || k >= kKeys || !s.keyHeld[k])
            break;
        // Held back so that the key reads as held for at least one frame.
        if (s.keyDownNow[k]) {
            s.deferred.push_back(e);
            break;
        }
        s.keyHeld[k] = false;
        s.keyUpNow[k] = true;
        break;
    }
    }
}

// Leaves the event queue, the mouse position, the UI query and the minimized flag alone. Both
// callers empty the queue themselves.
void clearState() {
    auto& s = st();
    s.live.clear();
    s.touches.clear();
    s.deferred.clear();
    s.keyHeld.fill(false);
    s.keyDownNow.fill(false);
    s.keyUpNow.fill(false);
    s.mouseHeld.fill(false);
    s.mouseDownNow.fill(false);
    s.mouseUpNow.fill(false);
    s.mirrorHeld = s.mirrorDown = s.mirrorUp = false;
    s.scroll = {};
    s.text.clear();
    s.sdlFingers.clear();
    s.fingersWarned = false;
    s.lastTapTime = -1.0;
    s.script.reset();
}

class InputSystem : public PlayerLoopSystem {
public:
    int order() const override { return -100; }
    // The order matters: finished touches and old edges go first, then events are applied, and
    // only then are the public touches and the mirrored button derived from the result.
    void beginFrame() override {
        auto& s = st();
        // Finished touches stayed for one whole frame so that their last phase could be read.
        s.live.erase(std::remove_if(s.live.begin(), s.live.end(),
                                    [](const LiveTouch& t) { return t.endedNow || t.canceledNow; }),
                     s.live.end());
        for (auto& t : s.live) {
            t.framePosition = t.touch.position;
            t.beganNow = false;
        }
        s.keyDownNow.fill(false);
        s.keyUpNow.fill(false);
        s.mouseDownNow.fill(false);
        s.mouseUpNow.fill(false);
        s.scroll = {};
        s.text.clear();

        // Moved into a local list because apply() adds to deferred while this list is being
        // walked. The held-back releases come first, ahead of any new press from the same source.
        std::vector<RawEvent> events = std::move(s.deferred);
        s.deferred.clear();
        pumpSdl(events);
        runScript(events);
        events.insert(events.end(), s.queue.begin(), s.queue.end());
        s.queue.clear();
        for (const RawEvent& e : events)
            apply(e);

        float dt = Time::unscaledDeltaTime();
        s.touches.clear();
        for (auto& t : s.live) {
            Touch& touch = t.touch;
            touch.deltaTime = dt;
            // Movement within the starting frame shows in the position but not in the delta.
            touch.deltaPosition = t.beganNow ? Vec2{} : touch.position - t.framePosition;
            // A touch cannot both begin and finish in one frame, because apply() postpones the
            // finish.
            if (t.beganNow)
                touch.phase = TouchPhase::Began;
            else if (t.canceledNow)
                touch.phase = TouchPhase::Canceled;
            else if (t.endedNow)
                touch.phase = TouchPhase::Ended;
            else
                touch.phase =
                    touch.deltaPosition.sqrMagnitude() > 0.0f ? TouchPhase::Moved : TouchPhase::Stationary;
            s.touches.push_back(touch);
        }

        // Button 0 follows the first finger that is not the mouse itself.
        s.mirrorHeld = s.mirrorDown = s.mirrorUp = false;
        for (auto& t : s.live) {
            // The mouse touch is skipped because mouseHeld and its edges already report that
            // button.
            if (t.source == kMouseSource)
                continue;
            s.mirrorDown = t.beganNow;
            s.mirrorUp = t.endedNow || t.canceledNow;
            s.mirrorHeld = !s.mirrorUp;
            // While the real left button is down, the mouse keeps control of the pointer position.
            if (!s.mouseHeld[0])
                s.mousePos = t.touch.position;
            break;
        }
    }
    // A new run (a new test) starts with no fingers, keys or script left over.
    void shutdown() override {
        clearState();
        st().queue.clear();
    }
};

InputSystem& inputSystem() {
    static InputSystem sys;
    return sys;
}

// Initialising this constant adds the system during static initialisation. The system is a
// function-local static, so it is built by the time it is registered.
const bool registered = [] {
    Application::addSystem(&inputSystem());
    return true;
}();

} // namespace

int Input::touchCount() {
    return static_cast<int>(st().touches.size());
}

// An index out of range yields a default Touch instead of failing.
Touch Input::getTouch(int index) {
    const auto& t = st().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        return {};
    return t[static_cast<size_t>(index)];
}

// The list is refilled in place at each beginFrame; copy it to keep a frame's touches.
const std::vector<Touch>& Input::touches() {
    return st().touches;
}

Vec2 Input::mousePosition() {
    return st().mousePos;
}

// Button 0 combines the real button with the first finger, so mouse-only game code also answers to
// touch.
bool Input::getMouseButton(int b) {
    if (b < 0 || b >= kButtons)
        return false;
    return st().mouseHeld[b] || (b == 0 && st().mirrorHeld);
}
bool Input::getMouseButtonDown(int b) {
    if (b < 0 || b >= kButtons)
        return false;
    return st().mouseDownNow[b] || (b == 0 && st().mirrorDown);
}
bool Input::getMouseButtonUp(int b) {
    if (b < 0 || b >= kButtons)
        return false;
    return st().mouseUpNow[b] || (b == 0 && st().mirrorUp);
}
Vec2 Input::mouseScrollDelta() {
    return st().scroll;
}

bool Input::getKey(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && st().keyHeld[i];
}
bool Input::getKeyDown(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && st().keyDownNow[i];
}
bool Input::getKeyUp(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && st().keyUpNow[i];
}
bool Input::anyKey() {
    const auto& h = st().keyHeld;
    return std::any_of(h.begin(), h.end(), [](bool b) { return b; });
}
const std::string& Input::inputString() {
    return st().text;
}

void Input::setPointerOverUiQuery(PointerOverUiQuery query) {
    st().uiQuery = std::move(query);
}

// With no query set, nothing counts as UI. A standard exception from the query is logged and read
// as false, so it does not reach the caller.
bool Input::isPointerOverUI(Vec2 p) {
    auto& q = st().uiQuery;
    if (!q)
        return false;
    try {
        return q(p);
    } catch (const std::exception& e) {
        Log::exception(std::string("pointer-over-UI query: ") + e.what());
        return false;
    }
}

// Uses the first touch if there is one, and otherwise the mouse position.
bool Input::isPointerOverUI() {
    const auto& t = st().touches;
    return isPointerOverUI(t.empty() ? st().mousePos : t.front().position);
}

// Takes effect at the next beginFrame. The same source must be passed for the move and the
// release, as it is the only link between them.
void Input::pointerDown(uint64_t source, Vec2 p) {
    st().queue.push_back({RawEvent::Down, source, p});
}
void Input::pointerMove(uint64_t source, Vec2 p) {
    st().queue.push_back({RawEvent::Move, source, p});
}
void Input::pointerUp(uint64_t source, Vec2 p) {
    st().queue.push_back({RawEvent::Up, source, p});
}
void Input::pointerCancel(uint64_t source) {
    st().queue.push_back({RawEvent::Cancel, source, {}});
}
void Input::keyDown(KeyCode key) {
    st().queue.push_back({RawEvent::KeyDown, 0, {}, key});
}
void Input::keyUp(KeyCode key) {
    st().queue.push_back({RawEvent::KeyUp, 0, {}, key});
}

void Input::playScript(InputScript script) {
    ScriptRun run;
    // Sized before the script is moved away, since its action list can no longer be relied on
    // afterwards.
    run.started.assign(script.actions().size(), false);
    run.script = std::move(script);
    st().script = std::move(run);
}

void Input::stopScript() {
    st().script.reset();
}

// No script counts as finished. After a final tap this is already true while the release is still
// waiting for the next frame.
bool Input::scriptFinished() {
    const auto& s = st().script;
    if (!s)
        return true;
    return s->active.empty() && std::all_of(s->started.begin(), s->started.end(), [](bool b) { return b; });
}

void Input::reset() {
    clearState();
    st().queue.clear();
}

} // namespace engine
