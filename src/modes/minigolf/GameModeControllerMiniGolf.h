#pragma once
#include <vector>

#include "items/IBoostGameDelegate.h"
#include "items/ITeleportGameDelegate.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/LevelItemLaunch.h"
#include "modes/aimed/GameModeControllerAimed.h"
#include "stage/BackgroundItem.h"

class LevelItemEndMiniGolf;
class LevelItemStartMiniGolf;
class ModeAudioModelMiniGolf;
class ObstacleAnimFade;
class ObstacleAnimScale;

// The mini-golf mode: the ball sits on a node turned toward the next target, and a tap fires it along
// its facing. It thrusts on until it takes the next node and is seated there; boost pads turn it on the
// way, teleporters put it elsewhere facing a new way, and the course ends at the hole.
class GameModeControllerMiniGolf : public GameModeControllerAimed,
                                   public IBoostGameDelegate,
                                   public ITeleportGameDelegate {
public:
    static inline engine::Ref<GameModeControllerMiniGolf> Instance;

    engine::Ref<ModeAudioModelMiniGolf> audioModel;
    engine::Ref<engine::GameObject> endLevelTitlePrefab;
    bool orientEndTitleToEndLine = true;
    engine::Ref<engine::GameObject> aimFXPrefab;
    ColorModel::Preset aimFXColor = ColorModel::Preset::None;
    std::vector<BackgroundItem> activeBackgrounds;
    float bgAngle = 20.0f;
    float bgSize = 20.0f;
    int currentBgX = 0;
    int currentBgY = 0;
    std::vector<EndlessObstacleScheduleEntry> endlessHoleSchedule;
    engine::Ref<LevelItemStartMiniGolf> startItemMiniGolf;
    engine::Ref<LevelItemEndMiniGolf> endItemMiniGolf;
    engine::Ref<ObstacleAnimScale> ballEndScale;
    engine::Ref<ObstacleAnimFade> ballEndFade;
    bool playerScoredInHole = false;
    bool runningEndlineAnimation = false;
    // A shot that has left the view for this long, in player seconds, has missed every node: the
    // ball is lost there. The grace covers a teleport's jump before the camera catches up.
    float missedShotTime = 0.75f;
    float missedShotTimer = 0.0f;
    // The colour the aim effect's particles were last given, as shown.
    engine::Color aimFXShownColor;

    template <class F> static void fields(F& f) {
        GameModeControllerAimed::fields(f);
        f("audioModel", &GameModeControllerMiniGolf::audioModel);
        f("endLevelTitlePrefab", &GameModeControllerMiniGolf::endLevelTitlePrefab);
        f("orientEndTitleToEndLine", &GameModeControllerMiniGolf::orientEndTitleToEndLine);
        f("aimFXPrefab", &GameModeControllerMiniGolf::aimFXPrefab);
        f("activeBackgrounds", &GameModeControllerMiniGolf::activeBackgrounds);
        f("bgAngle", &GameModeControllerMiniGolf::bgAngle);
        f("bgSize", &GameModeControllerMiniGolf::bgSize);
        f("endlessHoleSchedule", &GameModeControllerMiniGolf::endlessHoleSchedule);
        f("missedShotTime", &GameModeControllerMiniGolf::missedShotTime);
    }

    // ---- mode controller slots ----
    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void init() override;
    void autoTapBall() override;
    void reset() override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void updateModeTitles() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void endlessItemSpawned(LevelItem* item) override;
    void levelItemSpawned(LevelItem* item) override;

    // ---- boosts, teleports, the after-frame loop ----
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* boost) override;
    void ballEnteredTeleport(IColorBall* ball, engine::GameObject* obj) override;
    void ManagedLateUpdate() override;
    void setupAimFX();
    LevelItem* findNextItem() override;
    // The transform a shot at the item ends on: a launch item's node (or the node's parent), else the
    // item itself.
    static engine::Transform* getTargetForItem(LevelItem* item);

    // The ball rests on the node, facing where it faces; after a continue it stays hidden until shown.
    void setBallAtNode(engine::Transform* node, bool continued);
    void updateAimFXPos(engine::GameObject* newParent);
    void updateAimFXColor();
    // Turns the nodes before and inside the item toward where the course goes next.
    void aimNodes(LevelItem* item);
    // The whole course once more, when the run begins: the layout may still move items it has placed.
    void aimCourse();
    // The rotation that points a transform's up axis from `from` at `to`; mirrored flips its x scale.
    static void faceTransformTowards(engine::Transform* t, engine::Vec3 to, bool mirrored);
    // The tiles of the background grid follow the view, nearest tile first.
    void updateBackground();
    // The centre of grid cell (i, j) of a grid of side `size` turned by `angle` degrees.
    static engine::Vec2 backgroundCell(int i, int j, float size, float angle);

    engine::Routine teleportRoutine(ColorBall* ball, engine::Transform* exit);
    engine::Routine endRoutine();
    engine::Routine autoTapRoutine();
    engine::Routine continueAimRoutine(engine::GameObject* node);
    void ballEndMoveToHole();
    // Counts the time a rolling ball spends out of view and loses it once the shot has missed.
    void checkMissedShot();

protected:
    ModeAudioModelAimed* aimedAudio() const override;
    bool timedStars() const override { return false; }
    const engine::Ref<engine::Transform>* finishLineOf(LevelItem* item) const override;
    bool readyToShoot() override;
    void shoot(LevelItem* target) override;
    void aimFirstItem(LevelItem* first) override;
    void plainStarSpawning(GameSessionPrismhop* game, Collectible* star) override;
    void nodeReached(Collectible* node) override;
    // The tutorial outline shows the colour too.
    void showSwitcherColour(ColorModel::Preset pick) override;
    void releaseBall() override;
    void continuedAtTarget() override;

private:
    LevelItem* previousCourseItem(LevelItem* item);
    bool mEndRoutineStarted = false;
};
