#pragma once
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "items/ICameraTrackingGameDelegate.h"
#include "items/ICurrentFlowGameDelegate.h"
#include "items/IGravityGameDelegate.h"
#include "modes/gravityocean/GameModeControllerGravityOcean.h"

class LevelItemStartSummer;
class ModeAudioModelSummer;

// The summer mode, an underwater course: a touch left or right of the ball kicks it up and toward
// that side while it sinks slowly. Zones along the course turn gravity (and set a new current), push
// the ball with a current while it is inside them, and turn the line the camera follows; the
// background turns with gravity. Leaving the view at a side kills, and so does sinking out of it.
class GameModeControllerSummer : public GameModeControllerGravityOcean,
                                 public IGravityGameDelegate,
                                 public ICurrentFlowGameDelegate,
                                 public ICameraTrackingGameDelegate {
public:
    static inline engine::Ref<GameModeControllerSummer> instance;

    // A kick set: upward kick, side kick, side decay time; side friction; gravity rising, falling.
    struct KickSet {
        engine::Vec3 jumpUpSideDecay;
        float sideFriction;
        engine::Vec2 gravityUpDown;
    };

    engine::Ref<ModeAudioModelSummer> audioModel;
    engine::Ref<LevelItemStartSummer> startItemSummer;
    engine::Vec2 cameraDir{0.0f, 1.0f};
    engine::Ref<TriggerSwitchCurrent> activeFlow;
    // lastMoveToPos is where the camera's ray starts after a continue.
    float ballDefaultSideFriction = 1.0f;
    engine::Vec3 ballDefaultJumpUpSideDecay{8.0f, 11.0f, 0.1667f};
    engine::Vec2 ballGravityDefault{3.0f, 1.0f};
    float ballHorizSideFriction = 1.0f;
    engine::Vec3 ballHorizJumpUpSideDecay{8.0f, 11.0f, 0.1667f};
    engine::Vec2 ballGravityHoriz{3.0f, 1.0f};
    // Endless play: a tunnel each time the course has climbed a drawn distance in this range, and the
    // bands past a tunnel (and past the start) where walled and open-water stretches may come.
    engine::Ref<engine::GameObject> endlessTunnelPrefab;
    engine::Vec2 endlessTunnelDistance{40.0f, 60.0f};
    engine::Vec3 endlessTunnelSafeRange{3.0f, 30.0f, 33.0f};
    engine::Vec3 endlessStartSafeRange{3.0f, 30.0f, 33.0f};
    // The camera keeps close behind the ball: a kick sideways on a leaning stretch must not leave the
    // view, whose sides kill.
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.15f;

    template <class F> static void fields(F& f) {
        GameModeControllerGravityOcean::fields(f);
        f("audioModel", &GameModeControllerSummer::audioModel);
        f("ballDefaultSideFriction", &GameModeControllerSummer::ballDefaultSideFriction);
        f("ballDefaultJumpUpSideDecay", &GameModeControllerSummer::ballDefaultJumpUpSideDecay);
        f("ballGravityDefault", &GameModeControllerSummer::ballGravityDefault);
        f("ballHorizSideFriction", &GameModeControllerSummer::ballHorizSideFriction);
        f("ballHorizJumpUpSideDecay", &GameModeControllerSummer::ballHorizJumpUpSideDecay);
        f("ballGravityHoriz", &GameModeControllerSummer::ballGravityHoriz);
        f("endlessTunnelPrefab", &GameModeControllerSummer::endlessTunnelPrefab);
        f("endlessTunnelDistance", &GameModeControllerSummer::endlessTunnelDistance);
        f("endlessTunnelSafeRange", &GameModeControllerSummer::endlessTunnelSafeRange);
        f("endlessStartSafeRange", &GameModeControllerSummer::endlessStartSafeRange);
        f("cameraMoveThreshold", &GameModeControllerSummer::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerSummer::cameraMoveSmoothTime);
    }

    // ---- mode controller slots ----
    void trackBall(bool firstBall) override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void spawnFXPrefabs() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    // Stars keep their template look.
    void itemSpawning(GameSessionPrismhop*, Collectible*) override {}
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void continueGame(LevelItem* hitObstacle) override;

    // ---- zones ----
    void ballEnteredGravity(IColorBall* ball, TriggerSwitchGravity* grav) override;
    void ballEnteredCurrentFlow(IColorBall* ball, TriggerSwitchCurrent* flow) override;
    void ballExitedCurrentFlow(IColorBall* ball, TriggerSwitchCurrent* flow) override;
    void ballEnteredCameraTracking(IColorBall* ball, TriggerCameraTracking* trigger) override;
    void ballExitedCameraTracking(IColorBall*, TriggerCameraTracking*) override {}

    void setBallJumpParams();
    // The kick set for a course going along cameraDir: the vertical one unless it runs sideways.
    KickSet kickSetFor(engine::Vec2 cameraDirection) const;
    LevelItem* findNextItem(LevelItem* fromItem);
    void resetGravity();
    void setDefaultCurrent();
    void setDefaultCamera();

protected:
    ModeAudioModel* modeSounds() const override;
    // The ball floats under the present gravity and current.
    void applyGravityToBall(bool keepSpeed) override;

private:
    void setCameraRay(engine::Vec3 origin);
};
