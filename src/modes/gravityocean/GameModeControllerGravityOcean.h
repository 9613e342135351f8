#pragma once
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/ManagedUpdateController.h"
#include "play/GameModeController.h"

class AlertDialog;
class IGravityGameDelegate;
class ModeAudioModel;
class TriggerSwitchGravity;

// The gravity and ocean modes (Gravity, Summer, Fireworks, DeepOcean): the ball hangs in gravity on a
// course that the camera follows along a ray. The tutorial goes with the first input; after the finish
// the ball goes on by itself and the view's kill edges no longer kill; a continue is offered by the
// progress made and clears the switchers around the ball. Where zones turn gravity, the backdrop turns
// with it; where the ball kicks, a touch left or right of it chooses the side.
class GameModeControllerGravityOcean : public GameModeController, public IManagedUpdate {
public:
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;
    // After the finish the ball goes on by itself and may leave the view.
    bool ignoreKillTriggers = false;

    // Gravity and the current, from the start item and then from each gravity zone taken.
    engine::Vec2 gravityDir{0.0f, -1.0f};
    float gravityScale = 1.0f;
    engine::Vec2 slideDir{1.0f, 0.0f};
    float slideSpeed = 0.0f;
    // The ball's start after a reset, then the centre of the last gravity zone taken.
    engine::Vec3 lastMoveToPos;
    // The backdrop that turns with gravity.
    engine::Ref<engine::Transform> backgroundFXParent;
    float backgroundFXAngleTarget = 0.0f;
    float backgroundFXAngleSpeed = 0.0f;
    float backgroundFXAngleTime = 0.1f;

    // The kick: its effect, and where the sides split (at the screen's middle instead of at the ball).
    engine::Ref<engine::GameObject> jumpFXDefault;
    bool sideJumpUseScreenSpace = false;
    float autoKickInterval = 0.25f;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("forceTutorial", &GameModeControllerGravityOcean::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerGravityOcean::modeTutorialPrefab);
        f("backgroundFXAngleTime", &GameModeControllerGravityOcean::backgroundFXAngleTime);
        f("jumpFXDefault", &GameModeControllerGravityOcean::jumpFXDefault);
        f("sideJumpUseScreenSpace", &GameModeControllerGravityOcean::sideJumpUseScreenSpace);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override { updateBackgroundFX(); }

    // ---- mode controller slots ----
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void reset() override;
    void warmupPrefabs() override;
    void autoTapBall() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }
    engine::AudioSource* getModeMusic() override;

    virtual void viewTutorial();
    // Whether a touch at this screen point kicks to the right: at or past the ball (or the middle).
    bool kicksRight(engine::Vec2 screenPos) const;
    // A floating kick up and to one side, with its effects; false when the ball refuses it.
    bool tapStartSided(bool sideRight);
    // After a continue, so the ball does not come back inside a switcher and change colour at once:
    // those overlapping it (within radius, its own size for 0) and fromItem's one next to it.
    void clearNearestSwitcher(LevelItem* fromItem, float radius = 0.0f);
    void updateBackgroundTargetAngle();
    void updateBackgroundFX();

    // The signed angle from straight down to the gravity direction, in degrees.
    static float backgroundAngleFor(engine::Vec2 gravity);
    // The shortest signed turn from one angle to another, in degrees.
    static float shortestTurn(float from, float to);

protected:
    using GameModeController::clearNearestSwitcher;

    static engine::Vec3 planar(engine::Vec2 v) { return {v.x, v.y, 0.0f}; }
    // A zone-local direction in the world, flat on the play plane.
    static engine::Vec2 worldDirection(const engine::Transform* t, engine::Vec2 local);

    // The camera of a winding course: the view's edges are effects only, its kill edges kill (below
    // as well with killBelow), and it follows along a ray, keeping close behind the ball.
    void followAlongRay(PrismhopCamera* camera, bool killBelow, float moveThreshold, float smoothTime);

    virtual ModeAudioModel* modeSounds() const = 0;
    void playSound(engine::AudioSource* sound);
    void hideTutorial();

    // The mode's effects under the controller; the first, the turning backdrop, goes along with the
    // camera. With everyFollows all of them do, and none turns.
    void spawnCameraEffects(bool everyFollows);
    // The kick at a touch: false without a ball or when the ball refuses it.
    bool kick(engine::Vec2 screenPos);
    // After the finish: kicks right, left, ... every autoKickInterval.
    engine::Routine kickBothWays(engine::Ref<ColorBall> ball);

    // Every active gravity zone reports to the mode and works again.
    void rearmGravityZones(IGravityGameDelegate* delegate);
    // A zone not used yet this run takes over gravity and the current, turns the ball onto it (with
    // a boost on a real turn) and the backdrop after it; false for a used one.
    bool takeGravityZone(TriggerSwitchGravity* grav);
    // How the mode's ball takes the present gravity and current; keepSpeed keeps its speed along it.
    virtual void applyGravityToBall(bool keepSpeed) {}

    // A switcher or star taken moves the continue point to its item; a switcher also gives the colour
    // a continue comes back with. Answers the item, or none for other kinds.
    LevelItem* noteCollected(Collectible* item);

private:
    void spawnJumpFX();
};
