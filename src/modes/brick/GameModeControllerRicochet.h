#pragma once
#include "modes/brick/GameModeControllerBrick.h"

// The reduced brick-breaker: the Brick rules without shields, bomb bricks or paddle width steps.
// It neither makes nor moves the paddle: the one it drags is the paddle object of its own template,
// which it wires to itself when it starts.
class GameModeControllerRicochet : public GameModeControllerBrick {
public:
    template <class F> static void fields(F& f) {
        GameModeControllerBrick::fields(f);
        f("activePaddle", &GameModeController::activePaddle);
    }

    void init() override;
    void spawnPaddle() override {}
    void beginGame() override;
    void reset() override;
    engine::Vec3 getPaddleStartPosition() override;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    engine::Vec3 getMoveLimits() override { return {8.0f, 0.0f, 0.0f}; }
    // No width steps: the paddle keeps the width it was made with.
    float getPaddleWidth(int) override { return paddleWidth; }
    int getPaddleSizeStep(int) override { return 0; }
    // Only the kinds this mode has templates for fall; any other spawns nothing.
    engine::GameObject* spawnPowerup(Collectible::Type type, engine::Vec3 pos) override;

    // Kinds with a template in this mode.
    static bool isRicochetPowerup(Collectible::Type type);
    // Shielded bricks the level counts; they never break here, so the level is won without them.
    int unbreakableBricks() const { return mUnbreakable; }

protected:
    AppModel::Mode tutorialMode() const override { return AppModel::Mode::Ricochet; }
    bool hasShieldsAndBombs() const override { return false; }
    bool positionsPaddle() const override { return false; }
    bool countsTowardCompletion(const LevelItemBrick* brick) override;

private:
    int mUnbreakable = 0;
};
