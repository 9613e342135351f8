#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

namespace engine {
class Button;
class Graphic;
class Image;
class Text;
} // namespace engine

// The continue offer after the last ball died: continue (an advert or a free continue), pay stars at
// once, or decline; its ring empties with the countdown, which declines for the player when it runs out.
class GameContinueViewPrismhop : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Image> radialFill;
    float countdownTime = 5.0f;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Text> instantCostText;
    // The pay-stars button: dimmed by its disabled tint and deaf while the player cannot afford the
    // cost; its price stays readable over the dimmed pill.
    engine::Ref<engine::Button> instantButton;
    Action onContinue, onCancel, onInstant;
    float elapsedCountdownTime = 0.0f;

    template <class F> static void fields(F& f) {
        f("radialFill", &GameContinueViewPrismhop::radialFill);
        f("countdownTime", &GameContinueViewPrismhop::countdownTime);
        f("countdownText", &GameContinueViewPrismhop::countdownText);
        f("instantCostText", &GameContinueViewPrismhop::instantCostText);
        f("instantButton", &GameContinueViewPrismhop::instantButton);
    }

    void show(Action continueAction, Action cancelAction, Action instantAction, int cost);
    bool isShowing() const { return mShowing && gameObject()->activeInHierarchy(); }
    void update() override;

    // The view's buttons; each closes the offer and calls its action once.
    void continueGame();
    void instantContinueGame();
    void cancel();

private:
    void choose(Action& action);
    void showCountdown();
    void showInstantPrice(bool affordable);

    bool mShowing = false;
    // The price and star over the pay-stars button, with the colours they were designed in.
    std::vector<std::pair<engine::Ref<engine::Graphic>, engine::Color>> mPriceMarks;
};
