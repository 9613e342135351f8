#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Image;
class ParticleSystem;
class Sprite;
} // namespace engine
class AnimAutoBase;

enum class AdventViewState : int32_t { Closed = 0, Open = 1, Ad = 2 };

// What the challenge screen asks of a day's box: which look to show, what one tap does, and the
// opening that pays the day part-way through its animation.
class IAdventRewardView {
public:
    using Action = std::function<void()>;
    virtual ~IAdventRewardView() = default;
    virtual void hide() = 0;
    virtual void show(AdventViewState initialState, Action tapAction, bool pulse) = 0;
    virtual AdventViewState getState() const = 0;
    virtual void openReward(Action andThen) = 0;
    virtual void tap() = 0;
};

// One day's reward box of a holiday calendar; the calendar's controller finds the boxes by this
// component under its layout parent. The box never pays: the action given to openReward does.
class AdventRewardView : public engine::Behaviour, public IAdventRewardView {
public:
    // Until the plain box counts its opening as done.
    static constexpr float openDelay = 0.5f;

    engine::Ref<engine::GameObject> visibleParent;
    engine::Ref<AnimAutoBase> pulser;
    Action onTap;
    AdventViewState viewState = AdventViewState::Closed;
    Action onBoxOpen;

    template <class F> static void fields(F& f) {
        f("visibleParent", &AdventRewardView::visibleParent);
        f("pulser", &AdventRewardView::pulser);
        f("viewState", &AdventRewardView::viewState);
    }

    void awake() override { init(); }

    virtual void init();
    void hide() override;
    void show(AdventViewState initialState, Action tapAction, bool pulse) override;
    virtual void setupView() {}
    AdventViewState getState() const override { return viewState; }
    void openReward(Action andThen) override;
    // A box answers one tap per show.
    void tap() override;
    bool isPulsing() const;

protected:
    virtual void openSequence();
    // Calls the opening's action once.
    void fireOpened();
    engine::Routine finishOpenAfter(float seconds);
    static void setActive(engine::GameObject* object, bool on);
};

// The lunar new year's envelope: one object per look, a wiggle, then the opening look while the
// day pays.
class LunarNewYearRewardView : public AdventRewardView {
public:
    engine::Ref<engine::Transform> wiggleParent;
    engine::Ref<engine::GameObject> envOpen, envOpening, envClosed, envAd;
    engine::Ref<engine::ParticleSystem> openParticle;
    // Kept for layouts shared with the gift box; the envelope has no lid.
    float flipLidTime = 1.0f;
    float wiggleTime = 0.2f;
    float holdOpenTime = 0.5f;

    template <class F> static void fields(F& f) {
        AdventRewardView::fields(f);
        f("wiggleParent", &LunarNewYearRewardView::wiggleParent);
        f("envOpen", &LunarNewYearRewardView::envOpen);
        f("envOpening", &LunarNewYearRewardView::envOpening);
        f("envClosed", &LunarNewYearRewardView::envClosed);
        f("envAd", &LunarNewYearRewardView::envAd);
        f("openParticle", &LunarNewYearRewardView::openParticle);
        f("flipLidTime", &LunarNewYearRewardView::flipLidTime);
        f("wiggleTime", &LunarNewYearRewardView::wiggleTime);
        f("holdOpenTime", &LunarNewYearRewardView::holdOpenTime);
    }

    void init() override;
    void show(AdventViewState initialState, Action tapAction, bool pulse) override;
    void setupView() override;
    void openReward(Action andThen) override { AdventRewardView::openReward(std::move(andThen)); }

protected:
    void openSequence() override;

private:
    void showLook(bool closed, bool open, bool ad, bool opening);
    void openBox();
};

// The yule gift box: snow on its lid and beside it, a wiggle, and a lid that flips open before the
// day pays.
class YulebrightRewardView : public AdventRewardView {
public:
    engine::Ref<engine::Transform> wiggleParent;
    engine::Ref<engine::GameObject> boxBase, boxLid, boxOpen, boxAd;
    engine::Ref<engine::Image> lidSnow, leftSnow, rightSnow;
    engine::Ref<engine::ParticleSystem> openParticle;
    std::vector<std::shared_ptr<engine::Sprite>> lidSnowSprites;
    std::vector<std::shared_ptr<engine::Sprite>> groundSnowSprites;
    float flipLidTime = 1.0f;
    float wiggleTime = 0.2f;
    float holdOpenTime = 0.5f;

    template <class F> static void fields(F& f) {
        AdventRewardView::fields(f);
        f("wiggleParent", &YulebrightRewardView::wiggleParent);
        f("boxBase", &YulebrightRewardView::boxBase);
        f("boxLid", &YulebrightRewardView::boxLid);
        f("boxOpen", &YulebrightRewardView::boxOpen);
        f("boxAd", &YulebrightRewardView::boxAd);
        f("lidSnow", &YulebrightRewardView::lidSnow);
        f("leftSnow", &YulebrightRewardView::leftSnow);
        f("rightSnow", &YulebrightRewardView::rightSnow);
        f("openParticle", &YulebrightRewardView::openParticle);
        f("lidSnowSprites", &YulebrightRewardView::lidSnowSprites);
        f("groundSnowSprites", &YulebrightRewardView::groundSnowSprites);
        f("flipLidTime", &YulebrightRewardView::flipLidTime);
        f("wiggleTime", &YulebrightRewardView::wiggleTime);
        f("holdOpenTime", &YulebrightRewardView::holdOpenTime);
    }

    void init() override;
    void show(AdventViewState initialState, Action tapAction, bool pulse) override;
    void setupView() override;
    void openReward(Action andThen) override { AdventRewardView::openReward(std::move(andThen)); }

protected:
    void openSequence() override;

private:
    void flipLid();
};
