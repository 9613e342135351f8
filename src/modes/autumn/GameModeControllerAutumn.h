#pragma once
#include <array>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/ParticleSystem.h"
#include "framework/ManagedUpdateController.h"
#include "play/GameModeController.h"

class AlertDialog;
class LevelItemEndHorizontal;
class LevelItemLeftPivot;
class LevelItemStartLeftPivot;
class ModeAudioModelClassic;

// The kite flight: the level runs left to right, the ball flies right at a steady speed and rises
// while the finger is held, sinking when it is lifted. The camera follows along a horizontal line and
// its edges kill; the backdrop's tiles are recycled to the right of the view, and a wind of particles
// fades in while the ball is lifted.
class GameModeControllerAutumn : public GameModeController, public IManagedUpdate {
public:
    static inline engine::Ref<GameModeControllerAutumn> instance;

    engine::Ref<ModeAudioModelClassic> audioModel;
    engine::Ref<LevelItemStartLeftPivot> startItemAutumn;
    float cameraFieldWidth = 6.0f;
    engine::Vec2 cameraOffsets;
    float obstacleCameraBuffer = 0.0f;
    engine::Vec2 cameraDir{1.0f, 0.0f};
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Vec3 lastCameraOffset;
    bool firstLevel = false;
    std::vector<engine::Ref<engine::GameObject>> activeBackgrounds;
    std::vector<float> backgroundSizes;
    int activeBG = 0;
    float activeBGPos = 0.0f;
    float activeBGSize = 0.0f;
    float backgroundBuffer = 5.0f;
    engine::Ref<engine::Transform> backgroundFXParent;
    bool fadeInBGFX = false;
    float bgFXAlpha = 0.0f;
    float backgroundFadeRate = 0.08f;
    float backgroundMaxAlpha = 0.5f;
    engine::Ref<engine::GameObject> jumpFXDefault;
    engine::Ref<LevelItemEndHorizontal> endItemHorizontal;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerAutumn::audioModel);
        f("cameraFieldWidth", &GameModeControllerAutumn::cameraFieldWidth);
        f("cameraOffsets", &GameModeControllerAutumn::cameraOffsets);
        f("obstacleCameraBuffer", &GameModeControllerAutumn::obstacleCameraBuffer);
        f("cameraDir", &GameModeControllerAutumn::cameraDir);
        f("forceTutorial", &GameModeControllerAutumn::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerAutumn::modeTutorialPrefab);
        f("activeBackgrounds", &GameModeControllerAutumn::activeBackgrounds);
        f("backgroundSizes", &GameModeControllerAutumn::backgroundSizes);
        f("backgroundBuffer", &GameModeControllerAutumn::backgroundBuffer);
        f("backgroundFadeRate", &GameModeControllerAutumn::backgroundFadeRate);
        f("backgroundMaxAlpha", &GameModeControllerAutumn::backgroundMaxAlpha);
        f("jumpFXDefault", &GameModeControllerAutumn::jumpFXDefault);
    }

    GameModeControllerAutumn() { inputStyle = InputControlStyle::Drag; }

    void onEnable() override;
    void onDisable() override;

    // ---- mode controller slots ----
    void trackBall(bool firstBall) override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void spawnFXPrefabs() override;
    void setupLayoutDelegate() override;
    void updateModeTitles() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject*, engine::Vec3, engine::Vec2) override { return true; }
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void endlessLevelReset() override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldKillTriggerDeath(ColorBall*, engine::GameObject*) override { return true; }
    engine::AudioSource* getModeMusic() override;
    void ManagedUpdate() override;

    // ---- the flight's parts, open to tests ----
    // The in-range buffer right of the view: in endless play less half the view, at least 1.
    void setupCameraBuffer();
    static float cameraBufferFor(bool endless, float buffer, float visibleWidth);
    // Checks the tiles against their widths (once, logged) and lays them out from x = 0.
    void setupBackgrounds();
    // Tile (startIndex + i) mod n at startPos, each after the one before.
    void placeBackgrounds(int startIndex, float startPos);
    // Moves the leftmost tile to the right end once it has left the view by the buffer.
    void recycleBackgrounds();
    // Lays the tiles out again from the camera, after a continue jumped the view.
    void realignBackgrounds();
    // One frame of the wind's fade; false once it has nothing more to do.
    bool stepBackgroundFade();
    void clearBackgroundFX();
    int tileCount() const { return mTileCount; }

private:
    void startThrust(ColorBall* ball);
    void fadeBackgroundFX(bool in);
    void applyBackgroundAlpha();
    engine::Routine fadeRoutine();
    engine::Vec3 ballOrOrigin() const;

    // The tiles that have a width: the rest stay where the scene put them.
    int mTileCount = 0;
    bool mBackgroundsChecked = false;
    bool mFadeRunning = false;
    std::vector<engine::Ref<engine::ParticleSystem>> mFXSystems;
};
