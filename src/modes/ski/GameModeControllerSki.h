#pragma once
#include <vector>

#include "levels/EndlessScheduleEntries.h"
#include "modes/cruise/GameModeControllerVerticalConstantMotion.h"
#include "stage/BackgroundItem.h"

class AlertDialog;
class ModeAudioModel;

// The downhill run: the ball waits at the top until the first drag, then skis down the slope steered
// by dragging. Snow tiles are recycled below the view; levels are stacked downward and bring their
// own switchers, and endless play places switchers on a schedule of its own.
class GameModeControllerSki : public GameModeControllerVerticalConstantMotion, public IManagedFixedUpdate {
public:
    // The mode's music.
    engine::Ref<ModeAudioModel> audioModel;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    // Ski top speed and acceleration, as multiples of the cruise speed.
    float ballSpeedMaxBase = 7.0f;
    float ballAccelerationRateBase = 1.0f;
    // The snow foreground tiles, in order; size.x is a tile's x position, size.y its height.
    std::vector<BackgroundItem> activeSnows;
    // Distance below the view top at which the tiles move on.
    float foregroundBuffer = 5.0f;
    std::vector<EndlessObstacleScheduleEntry> endlessSwitcherSchedule;
    // Items between endless switchers (whole numbers).
    engine::Vec2 switcherItemModulusRange{0.0f, 0.0f};
    // The first tile of the current run, and the y of its lower edge.
    int activeFG = 0;
    float activeFGPos = 0.0f;

    template <class F> static void fields(F& f) {
        GameModeControllerVerticalConstantMotion::fields(f);
        f("audioModel", &GameModeControllerSki::audioModel);
        f("forceTutorial", &GameModeControllerSki::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerSki::modeTutorialPrefab);
        f("ballSpeedMaxBase", &GameModeControllerSki::ballSpeedMaxBase);
        f("ballAccelerationRateBase", &GameModeControllerSki::ballAccelerationRateBase);
        f("activeSnows", &GameModeControllerSki::activeSnows);
        f("foregroundBuffer", &GameModeControllerSki::foregroundBuffer);
        f("endlessSwitcherSchedule", &GameModeControllerSki::endlessSwitcherSchedule);
        f("switcherItemModulusRange", &GameModeControllerSki::switcherItemModulusRange);
    }

    // The mode joins the physics-step loop only.
    void onEnable() override;
    void onDisable() override;

    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    engine::AudioSource* getModeMusic() override;
    engine::Vec2 cameraDir() const override { return {0.0f, -1.0f}; }
    engine::Vec3 ballDir() const override { return {0.0f, -1.0f, 0.0f}; }
    void setupCameraBuffer() override;
    void updateBallAndObstacleSpeedEndless() override;
    // The depth below 0.
    float GetScaleFactor() override;
    void ManagedFixedUpdate() override;

    // Hangs the tiles one below the other from startPos, starting with tile startIndex.
    void placeForegrounds(int startIndex, float startPos);
    // The tile that left the view goes to the end of the run.
    void recycleForegrounds(float viewTop);

private:
    void straightenIndicator();
};
