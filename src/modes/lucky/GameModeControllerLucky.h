#pragma once
#include <array>
#include <vector>

#include "levels/EndlessScheduleEntries.h"
#include "modes/cruise/GameModeControllerVerticalConstantMotion.h"

class AlertDialog;
class ModeAudioModel;

// The clover cruise: the ball cruises up steered by dragging, and each level holds a clover leaf that
// is remembered once taken. Every fourth level of a tier holds a full clover whose four pieces show the
// leaves of the last four levels; it can be taken only when all four show. Leaves and full clovers
// count as stars. Replaying a level shows what was already won there in a form that counts nothing;
// endless play brings a full clover after every fourth leaf.
class GameModeControllerLucky : public GameModeControllerVerticalConstantMotion {
public:
    engine::Ref<ModeAudioModel> audioModel;
    bool forceTutorial = false;
    engine::Ref<AlertDialog> modeTutorial;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    // From this level number (display level + 1) on, the clover's tutorial instead of the mode's.
    int minLevelForScoringTutorial = 4;
    engine::Ref<engine::GameObject> cloverTutorial;
    engine::Ref<AlertDialog> cloverTutorialDialog;
    engine::Ref<engine::GameObject> cloverTutorialPrefab;
    // Shown in place of a leaf or a full clover already taken on this level.
    engine::Ref<engine::GameObject> replaceLuckyClover;
    engine::Ref<engine::GameObject> replaceFullClover;
    std::vector<EndlessObstacleScheduleEntry> endlessCloverSchedule;
    engine::Ref<engine::GameObject> fullClover;

    template <class F> static void fields(F& f) {
        GameModeControllerVerticalConstantMotion::fields(f);
        f("audioModel", &GameModeControllerLucky::audioModel);
        f("forceTutorial", &GameModeControllerLucky::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerLucky::modeTutorialPrefab);
        f("minLevelForScoringTutorial", &GameModeControllerLucky::minLevelForScoringTutorial);
        f("cloverTutorialPrefab", &GameModeControllerLucky::cloverTutorialPrefab);
        f("replaceLuckyClover", &GameModeControllerLucky::replaceLuckyClover);
        f("replaceFullClover", &GameModeControllerLucky::replaceFullClover);
        f("endlessCloverSchedule", &GameModeControllerLucky::endlessCloverSchedule);
        f("fullClover", &GameModeControllerLucky::fullClover);
    }

    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void updateBallAndObstacleSpeedEndless() override;
    engine::AudioSource* getModeMusic() override;

    // The fourth level of every four in a tier.
    static bool isCloverLevel();
    // Whether the leaves of the display levels level - 3 .. level were taken; all false below 3.
    static std::array<bool, 4> leavesGathered(int level);
    static bool isLevelLeafCollected(int level);
    static bool isLevelFullCloverCollected(int level);
    // The full clovers' pieces show the leaves gathered for this level (on a clover level only).
    void updateClovers();

private:
    void viewTutorial();
};
