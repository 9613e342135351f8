#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "modes/gravityocean/GameModeControllerGravityOcean.h"

namespace engine {
class Animator;
class SpriteRenderer;
} // namespace engine
class ModeAudioModel;
class SpriteRecolor;

// The dive: the ball rides a submarine down into the sea. Holding the finger thrusts it down,
// releasing lets it float back up; bubbles stream while the finger is held. Only a circle of sea
// around the ball can be seen: the hole in the dark overlay shrinks steadily, every star widens it
// again, and the sea gets darker with depth. The view only goes down and leaving it at an edge kills.
// The bubbles are the family's kick effect (jumpFXDefault).
class GameModeControllerDeepOcean : public GameModeControllerGravityOcean {
public:
    engine::Ref<ModeAudioModel> audioModel;
    bool updateBubbleColors = false;
    // Bubbles on every N-th drag update.
    int bubblesFrequency = 6;
    engine::Vec2 bubbleOffset{0.0f, 0.0f};
    // The dark overlay with the sight hole; its uniform scale is the sight radius.
    engine::Ref<engine::GameObject> backgroundOverlay;
    float starScaleIncrease = 5.0f;
    float scaleFadeSpeed = 0.1f;
    // Smallest (x) and largest (y) sight radius.
    engine::Vec2 minMaxSightRadius{5.0f, 30.0f};
    float caveDarknessPercentageStart = 0.6f;
    float darknessAlphaScaleRate = 0.01f;
    float caveDarknessPercentage = 1.0f;
    engine::Ref<engine::GameObject> submarine;
    bool updateSubColor = false;
    engine::Vec3 submarineOffsets{0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Animator> propAnimator;
    float minAnimSpeed = 0.5f;
    float maxAnimSpeed = 5.0f;
    float currPropellorAnimSpeed = 0.5f;
    std::vector<engine::Ref<SpriteRecolor>> subColors;
    ColorModel::Preset lastSubColor = ColorModel::Preset::None;
    engine::Vec2 cameraDir{0.0f, -1.0f};
    // Negative: the view keeps this far below the ball, so the sea ahead is in sight.
    float cameraMoveThreshold = -2.5f;
    bool starPickedUpThisFrame = false;
    int playBubblesFrame = 0;

    template <class F> static void fields(F& f) {
        GameModeControllerGravityOcean::fields(f);
        f("audioModel", &GameModeControllerDeepOcean::audioModel);
        f("updateBubbleColors", &GameModeControllerDeepOcean::updateBubbleColors);
        f("bubblesFrequency", &GameModeControllerDeepOcean::bubblesFrequency);
        f("bubbleOffset", &GameModeControllerDeepOcean::bubbleOffset);
        f("backgroundOverlay", &GameModeControllerDeepOcean::backgroundOverlay);
        f("starScaleIncrease", &GameModeControllerDeepOcean::starScaleIncrease);
        f("scaleFadeSpeed", &GameModeControllerDeepOcean::scaleFadeSpeed);
        f("minMaxSightRadius", &GameModeControllerDeepOcean::minMaxSightRadius);
        f("caveDarknessPercentageStart", &GameModeControllerDeepOcean::caveDarknessPercentageStart);
        f("darknessAlphaScaleRate", &GameModeControllerDeepOcean::darknessAlphaScaleRate);
        f("submarine", &GameModeControllerDeepOcean::submarine);
        f("updateSubColor", &GameModeControllerDeepOcean::updateSubColor);
        f("submarineOffsets", &GameModeControllerDeepOcean::submarineOffsets);
        f("propAnimator", &GameModeControllerDeepOcean::propAnimator);
        f("minAnimSpeed", &GameModeControllerDeepOcean::minAnimSpeed);
        f("maxAnimSpeed", &GameModeControllerDeepOcean::maxAnimSpeed);
        f("cameraDir", &GameModeControllerDeepOcean::cameraDir);
        f("cameraMoveThreshold", &GameModeControllerDeepOcean::cameraMoveThreshold);
    }

    // ---- mode controller slots ----
    void trackBall(bool firstBall) override;
    bool unTrackBall(ColorBall* ball) override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void updateModeTitles() override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    // The switcher last taken, or the surface before any: the stretches hang from their tops, so the
    // layout model's centre-based safe places would put the ball inside the obstacle it hit.
    engine::Vec3 getSafeLocation(LevelItem* hitObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;

    void ManagedUpdate() override;

    // The per-frame steps, in the order ManagedUpdate runs them.
    void placeOverlay();
    void updateSightRadius();
    void updateDarkness();
    void updatePropeller();
    void updateSubmarine();

    float sightRadius() const;
    // The overlay's alpha at a depth below the surface (0 above it).
    float darknessAt(float depth) const;
    // The propeller speed at a vertical speed of the ball.
    float propellerSpeedFor(float verticalSpeed) const;
    void playBubbles();

    // Whether the template gave the overlay (with a sprite) and the bubbles; false logs once which is
    // missing.
    bool checkEffects();

protected:
    ModeAudioModel* modeSounds() const override { return audioModel.get(); }

private:
    void showSubmarine(bool shown);
    engine::Ref<engine::SpriteRenderer> mOverlaySprite;
    bool mEffectsChecked = false;
    bool mHasOverlay = false;
};
