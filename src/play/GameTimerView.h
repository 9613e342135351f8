#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Sprite.h"
#include "framework/Anim.h"
#include "framework/ManagedUpdateController.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"

namespace engine {
class Image;
class Text;
class Transform;
} // namespace engine
class TimerAudioModel;

// The run's score on the head-up display: up to three digit pictures or a number text, an optional
// count-up toward a new score, and floating "+N" effects where points were earned.
class GameTimerView : public engine::Behaviour, public IManagedUpdate {
public:
    static constexpr float collectionRateMin = 50.0f;
    static constexpr float collectionRateMax = 2000.0f;

    engine::Ref<TimerAudioModel> audioModel;
    engine::Ref<engine::GameObject> pauseBtn;
    engine::Ref<engine::GameObject> scoreParent;
    engine::Ref<engine::GameObject> scoreTextParent;
    engine::Ref<engine::GameObject> scoreSpriteParent;
    engine::Ref<engine::Text> score;
    // Most significant first; three are used.
    std::vector<engine::Ref<engine::Image>> scoreSprites;
    // Indexed by digit value.
    std::vector<std::shared_ptr<engine::Sprite>> digitSprites;
    engine::Ref<engine::GameObject> scoreAddPrefab;
    engine::Ref<engine::GameObject> scoreAddSpritePrefab;
    engine::Ref<engine::Transform> fxParent;
    engine::Ref<engine::Transform> spriteParent;
    float displayScore = 0.0f;
    float currentScore = 0.0f;
    bool collecting = false;
    bool animateScoreCollect = false;
    float collectionRate = 50.0f;
    float collectTarget = 0.0f;
    float lastEffectTime = 0.0f;
    float minEffectTime = 0.15f;
    Anim::Modes scoreScaleMode = Anim::Modes::EaseOut;
    float scoreFloatDistMin = 100.0f;
    float scoreFloatDistMax = 200.0f;
    Anim::Modes scoreFloatMode = Anim::Modes::EaseOut;
    float scoreSpriteFloatDistMin = 1.0f;
    float scoreSpriteFloatDistMax = 2.0f;
    int poolSizeScoreAdd = 16;
    std::unique_ptr<PrefabPool> prefabPool;
    bool scoreColorActive = false;
    engine::Color scoreColor = engine::Color::white();
    engine::Vec3 standardPosition{0, -40, 0};
    engine::Vec3 topBannerPosition{0, -80, 0};
    engine::Ref<engine::Transform> shifter;

    template <class F> static void fields(F& f) {
        f("audioModel", &GameTimerView::audioModel);
        f("pauseBtn", &GameTimerView::pauseBtn);
        f("scoreParent", &GameTimerView::scoreParent);
        f("scoreTextParent", &GameTimerView::scoreTextParent);
        f("scoreSpriteParent", &GameTimerView::scoreSpriteParent);
        f("score", &GameTimerView::score);
        f("scoreSprites", &GameTimerView::scoreSprites);
        f("digitSprites", &GameTimerView::digitSprites);
        f("scoreAddPrefab", &GameTimerView::scoreAddPrefab);
        f("scoreAddSpritePrefab", &GameTimerView::scoreAddSpritePrefab);
        f("fxParent", &GameTimerView::fxParent);
        f("spriteParent", &GameTimerView::spriteParent);
        f("animateScoreCollect", &GameTimerView::animateScoreCollect);
        f("minEffectTime", &GameTimerView::minEffectTime);
        f("scoreScaleMode", &GameTimerView::scoreScaleMode);
        f("scoreFloatDistMin", &GameTimerView::scoreFloatDistMin);
        f("scoreFloatDistMax", &GameTimerView::scoreFloatDistMax);
        f("scoreFloatMode", &GameTimerView::scoreFloatMode);
        f("scoreSpriteFloatDistMin", &GameTimerView::scoreSpriteFloatDistMin);
        f("scoreSpriteFloatDistMax", &GameTimerView::scoreSpriteFloatDistMax);
        f("poolSizeScoreAdd", &GameTimerView::poolSizeScoreAdd);
        f("shifter", &GameTimerView::shifter);
    }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;

    virtual void warmup();
    // Score 0 at once, and the score shown or hidden for the active mode.
    void reset();
    // The change from the score set before; 0 (and nothing done) when it is the same.
    float setScore(float newScore, bool animated);
    void spawnScoreDeltaEffect(float delta, engine::Vec3 fromPos);
    void accomodateTopBanner(bool topBanner);
    void setScoreColor(engine::Color colour);
    // The score and the pause button in one ink; the button's images keep their own alpha.
    void setInk(engine::Color ink);
    void show();
    void hide();
    void assignScore(float newScore);
    void assignSpriteScore(int n);
    void startCollecting(float delta);
    void stopCollecting();
    // The pause button: asks the game to pause, as the back key does.
    void pauseGame();

private:
    // The start delay of the next "+N", so effects earned together float one after another.
    float nextEffectDelay();
    void spawnSpriteDeltaEffect(int n, engine::Vec3 startPos);
    void spawnDeltaEffect(const std::string& content, engine::Vec3 fromPos);
    void ensurePool();
    void showScoreText(float value);
    // How far an effect rises: drawn apart from the game's generator, so that the course of an endless
    // run never depends on the score effects it showed.
    float riseBetween(float min, float max) { return min + (max - min) * mEffectRandom.draw(); }

    RandomGenerator mEffectRandom{0x5C0E};
};
