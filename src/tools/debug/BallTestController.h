#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}
class ColorBall;

// The jump-physics panel of the test scene: shows the ball's gravity and tap forces, changes them from
// its buttons and measures the time and height of every jump.
class BallTestController : public engine::Behaviour {
public:
    enum class JumpStage : int32_t { Rest = 0, Rise = 1, Fall = 2 };

    engine::Ref<ColorBall> activeBall;
    engine::Ref<engine::Text> gravityUpLabel, gravityDownLabel;
    engine::Ref<engine::Text> tapForceLabel, tapForceFirstLabel;
    engine::Ref<engine::Text> jumpTimeLabel, jumpDistLabel;
    engine::Ref<engine::Text> boostTimeLabel, boostDistLabel;
    float startHeight = 0.0f;
    float startTime = 0.0f;
    int64_t startFrame = 0;
    bool isBoosted = false;
    JumpStage jumpStage = JumpStage::Rest;

    template <class F> static void fields(F& f) {
        f("gravityUpLabel", &BallTestController::gravityUpLabel);
        f("gravityDownLabel", &BallTestController::gravityDownLabel);
        f("tapForceLabel", &BallTestController::tapForceLabel);
        f("tapForceFirstLabel", &BallTestController::tapForceFirstLabel);
        f("jumpTimeLabel", &BallTestController::jumpTimeLabel);
        f("jumpDistLabel", &BallTestController::jumpDistLabel);
        f("boostTimeLabel", &BallTestController::boostTimeLabel);
        f("boostDistLabel", &BallTestController::boostDistLabel);
    }

    void start() override;
    void fixedUpdate() override { updateStats(); }

    void resetStats();
    void setBall(ColorBall* ball);
    void updateForceDisplay();
    // The panel's buttons carry the amounts; a negative one lowers the value.
    void alterGravityUp(float amt);
    void alterGravityDown(float amt);
    void alterTapForce(float amt);
    void alterFirstTapForce(float amt);
    void tapBall(ColorBall* ball);
    // A negative distance leaves the height label as it is.
    void updateJumpDisplay(bool boosted, float time, int64_t frames, float dist);
    void updateStats();
};
