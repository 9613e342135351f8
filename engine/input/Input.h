#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"

namespace engine {

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger this frame. Positions are screen pixels with the origin at the bottom left.
struct Touch {
    int fingerId = -1;
    Vec2 position;
    Vec2 startPosition;
    Vec2 deltaPosition; // since the previous frame
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// Touches, mouse and keys, read once at the start of each frame. The left mouse button acts as one
// finger, SDL touch events as many; a finger that goes down and up within one frame is reported as
// Began in that frame and Ended in the next, so no tap is lost. Headless runs play an InputScript.
class Input {
public:
    // Touches in the order their fingers went down; ended ones stay for the frame they end in.
    static int touchCount();
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();

    static Vec2 mousePosition();
    // Buttons: 0 left, 1 right, 2 middle. Without the real mouse pressed, button 0 follows the first
    // touch, as on a phone.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mouseScrollDelta();

    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    // Escape (the back key) went down this frame.
    static bool backPressed() { return getKeyDown(KeyCode::Escape); }
    // Text typed this frame (UTF-8).
    static const std::string& inputString();

    // The interface registers how to tell whether a screen point lies on it; without one nothing is.
    using PointerOverUiQuery = std::function<bool(Vec2 screenPosition)>;
    static void setPointerOverUiQuery(PointerOverUiQuery query);
    static bool isPointerOverUI(Vec2 screenPosition);
    // The first touch when there is one, else the mouse pointer.
    static bool isPointerOverUI();

    // Feeding input (the SDL pump, scripts, tests): applied at the start of the next frame, in order.
    // A source is any number naming one finger or pointer.
    static void pointerDown(uint64_t source, Vec2 screenPosition);
    static void pointerMove(uint64_t source, Vec2 screenPosition);
    static void pointerUp(uint64_t source, Vec2 screenPosition);
    static void pointerCancel(uint64_t source);
    static void keyDown(KeyCode key);
    static void keyUp(KeyCode key);

    // Plays a script from the next frame on (its time 0).
    static void playScript(InputScript script);
    static void stopScript();
    // True once every action of the script has been carried out.
    static bool scriptFinished();

    // Forgets every finger, key and queued event (tests).
    static void reset();
};

} // namespace engine
