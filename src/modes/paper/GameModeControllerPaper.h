#pragma once
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "framework/ManagedUpdateController.h"
#include "play/GameModeController.h"

class ModeAudioModelPaper;

// The paper mode: the classic climb dressed as paper. A chain of paper sheets is stacked upward and
// re-laid ahead of the camera, the pause button shows the mode's own picture, and the mode plays its
// music box for the finish and the death. Its stars stay plain.
class GameModeControllerPaper : public GameModeController, public IManagedUpdate {
public:
    // The sheets in stacking order, and the height of each.
    std::vector<engine::Ref<engine::GameObject>> activeBackgrounds;
    std::vector<float> backgroundSizes;
    // The lowest sheet: its index, its top edge and its height.
    int activeBG = 0;
    float activeBGPos = 0.0f;
    float activeBGSize = 0.0f;
    // How far above the view's bottom edge the chain is re-laid.
    float backgroundBuffer = 5.0f;
    // None keeps the default pause button.
    std::shared_ptr<engine::Sprite> pauseBtnSprite;
    engine::Ref<ModeAudioModelPaper> audioModel;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("activeBackgrounds", &GameModeControllerPaper::activeBackgrounds);
        f("backgroundSizes", &GameModeControllerPaper::backgroundSizes);
        f("backgroundBuffer", &GameModeControllerPaper::backgroundBuffer);
        f("pauseBtnSprite", &GameModeControllerPaper::pauseBtnSprite);
        f("audioModel", &GameModeControllerPaper::audioModel);
    }

    void onEnable() override;
    void onDisable() override;

    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    engine::AudioSource* getModeMusic() override;
    engine::AudioSource* getModeFinishSound(engine::AudioSource* defaultSound) override;
    engine::AudioSource* getModeHitObstacleSound(engine::AudioSource* defaultSound) override;
    void ManagedUpdate() override;

    void setupBackgrounds();
    void setupUI();
    void placeBackgrounds(int startIndex, float startPos);
    void updateBackgrounds();
    // Re-lays the chain once the lowest sheet's top edge comes within the buffer of the view's bottom.
    void recycleBackgrounds(float viewBottom);

private:
    // Sheets that have a height: the chain never reads a size that is not there.
    int sheetCount() const;
    bool mMismatchLogged = false;
};
