#pragma once
#include <vector>

#include "levels/EndlessScheduleEntries.h"
#include "play/GameModeController.h"

class ModeAudioModelStar;

// The star mode: the classic climb over a star field that moves with the camera. A level star whose
// flag the player earned already shows, from the first restart on, a template that marks it as
// taken; the secret level's stars count as the mode's cookies and show as found on later runs.
class GameModeControllerStar : public GameModeController {
public:
    engine::Ref<ModeAudioModelStar> audioModel;
    // Pre-spawned into the mode's pool, 4 each.
    std::vector<engine::Ref<engine::GameObject>> prefabsToWarmup;
    // None: no background.
    engine::Ref<engine::GameObject> starBackground;
    // Shown in place of a secret-level star the player already found.
    engine::Ref<engine::GameObject> replaceSecretLevelStars;
    // Secret-level stars tested in this run.
    int starsChecked = 0;
    std::vector<EndlessStarScheduleEntry> endlessStarSchedule;
    // The background instance, parented to the camera.
    engine::Ref<engine::GameObject> background;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerStar::audioModel);
        f("prefabsToWarmup", &GameModeControllerStar::prefabsToWarmup);
        f("starBackground", &GameModeControllerStar::starBackground);
        f("replaceSecretLevelStars", &GameModeControllerStar::replaceSecretLevelStars);
        f("endlessStarSchedule", &GameModeControllerStar::endlessStarSchedule);
    }

    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void beginGame() override;
    void setupCompositionDelegate() override;
    void updateModeTitles() override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;

    void setupBackground();

private:
    engine::Routine armReplacement();
};
