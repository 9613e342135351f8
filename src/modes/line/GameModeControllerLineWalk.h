#pragma once
#include "framework/ManagedUpdateController.h"
#include "items/IGravityGameDelegate.h"
#include "levels/ILevelItemLineDelegate.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

class AlertDialog;
class LevelItemEndLine;
class LevelItemStartTrack;
class ModeAudioModelClassic;

// Where the ball stands on the track: the piece, how far along it, the point and the heading there.
struct LinePosition {
    engine::Ref<ILevelItemLineDelegate> item;
    float dist = 0.0f;
    engine::Vec3 dir{0.0f, 1.0f, 0.0f};
    engine::Vec3 pos;
};

// The rules the line-walking modes share. The ball does not fly: a tap pushes it forward along a
// track of line pieces and gravity pulls it back; walkTheLine turns every distance walked into a
// point, carrying it from one piece to the next. The camera looks along the track at the ball.
class GameModeControllerLineWalk : public GameModeController,
                                   public IBallLineMovementDelegate,
                                   public IManagedUpdate,
                                   public IGravityGameDelegate {
public:
    engine::Ref<engine::GameObject> endLevelTitlePrefab;
    bool orientEndTitleToEndLine = true;
    engine::Ref<ModeAudioModelClassic> audioModel;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;
    // Where on the start item's track the ball starts.
    float lineStartDistance = 2.0f;
    // A walking ball keeps a steady speed that the camera's usual easing would fall behind.
    float cameraSmoothTime = 0.2f;
    // How far ahead of the ball along the track the camera looks, so the player sees what comes.
    float cameraLead = 2.5f;
    // How far inside the view's sides the camera holds the ball: the kill colliders there reach half
    // their width into the view.
    float cameraSideMargin = 1.0f;

    // The ball's saved track position, and the one at the last switcher taken (the continue point).
    LinePosition last;
    LinePosition lastSafe;
    // Set once a level is won: the auto-tap walks the ball on past whatever kills.
    bool ignoreKillTriggers = false;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("endLevelTitlePrefab", &GameModeControllerLineWalk::endLevelTitlePrefab);
        f("orientEndTitleToEndLine", &GameModeControllerLineWalk::orientEndTitleToEndLine);
        f("audioModel", &GameModeControllerLineWalk::audioModel);
        f("forceTutorial", &GameModeControllerLineWalk::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerLineWalk::modeTutorialPrefab);
        f("lineStartDistance", &GameModeControllerLineWalk::lineStartDistance);
        f("cameraSmoothTime", &GameModeControllerLineWalk::cameraSmoothTime);
        f("cameraLead", &GameModeControllerLineWalk::cameraLead);
        f("cameraSideMargin", &GameModeControllerLineWalk::cameraSideMargin);
    }

    void onEnable() override { ManagedUpdateController::RegisterUpdate(this); }
    void onDisable() override { ManagedUpdateController::UnregisterUpdate(this); }

    void trackBall(bool firstBall) override;
    void autoTapBall() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void setupLayoutDelegate() override;
    void updateModeTitles() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    engine::Vec3 getBallStartPosition() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    engine::Vec3 getSafeLocation(LevelItem* hitObstacle) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }

    // Gravity zones have no effect on a ball that walks a track.
    void ballEnteredGravity(IColorBall* ball, TriggerSwitchGravity* zone) override {}
    engine::Vec3 walkTheLine(float delta, float& fromLinePos, ILevelItemLineDelegate*& lineItem,
                             bool savePos) override;
    // The camera's ray follows the ball along the track.
    void ManagedUpdate() override;

    engine::Vec3 saveLinePosition(ILevelItemLineDelegate* lineItem, float lineDist);
    engine::Vec3 computeLinePosition(ILevelItemLineDelegate* lineItem, float lineDist);
    LevelItem* findNextItem(LevelItem* item);
    LevelItem* findPrevItem(LevelItem* item);
    // The start item when it is a piece of track.
    LevelItemStartTrack* startTrack() const;
    // The one-time tutorial of the active mode.
    virtual void viewTutorial();

protected:
    // Where a continue puts the ball: the track position at the last switcher taken or, before
    // any was taken (endless play can continue by score alone), the run's start on the start item.
    LinePosition continuePoint();
    // A switcher taken becomes the continue point, at the ball's saved track position.
    void takeContinuePoint(Collectible* item);
    void playTapSound();
    // A follower of the track (the chaser, the ghost) on the piece endless play takes away moves to the
    // start of the next piece of track; a warning when there is none.
    void followOntoNextPiece(LevelItem* oldItem, engine::Ref<ILevelItemLineDelegate>& piece, float& distance);

private:
    engine::Ref<LevelItemEndLine> endLine;
};
