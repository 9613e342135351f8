#pragma once
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The credits panel's daily tap game: when the panel opens and it was last closed on the day before
// yesterday or earlier, a star that pays one star a tap takes the feedback button's place until its
// countdown runs out. Like every time-gated reward it is offered and pays only while the device clock
// is trusted; days are counted on the engine's clock.
class CreditPanelDailyChallange : public engine::Behaviour {
public:
    static constexpr const char* DATE_KEY = "DailyChallangeLastDate";
    static constexpr const char* BEST_RESULT_KEY = "DailyChallangeBestResult";

    engine::Ref<engine::Button> _starBtn;
    engine::Ref<engine::GameObject> _feedbackBtn;
    engine::Ref<engine::Text> _timerTxt;
    float _time = 10.0f;
    engine::Ref<engine::Image> _timerIndicatorImg;
    engine::Ref<engine::Image> _totalStarImg;
    engine::Ref<engine::Text> _starsInfo;
    engine::Ref<engine::Text> _best;
    engine::Ref<engine::Text> _counter;
    engine::Ref<engine::AudioSource> _collectionSource;
    // The part that jumps at each tap.
    engine::Ref<engine::Transform> _shakeAnimation;
    bool _debugIsNewDay = false;
    int _clickCount = 0;

    template <class F> static void fields(F& f) {
        f("_starBtn", &CreditPanelDailyChallange::_starBtn);
        f("_feedbackBtn", &CreditPanelDailyChallange::_feedbackBtn);
        f("_timerTxt", &CreditPanelDailyChallange::_timerTxt);
        f("_time", &CreditPanelDailyChallange::_time);
        f("_timerIndicatorImg", &CreditPanelDailyChallange::_timerIndicatorImg);
        f("_totalStarImg", &CreditPanelDailyChallange::_totalStarImg);
        f("_starsInfo", &CreditPanelDailyChallange::_starsInfo);
        f("_best", &CreditPanelDailyChallange::_best);
        f("_counter", &CreditPanelDailyChallange::_counter);
        f("_collectionSource", &CreditPanelDailyChallange::_collectionSource);
        f("_shakeAnimation", &CreditPanelDailyChallange::_shakeAnimation);
        f("_debugIsNewDay", &CreditPanelDailyChallange::_debugIsNewDay);
    }

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void SetDailyChallange(bool active);
    void onStarTap();
    bool running() const { return mRunning; }
    // The local calendar day (days since 1970) of the last closing; none when never stored or unreadable.
    static std::optional<int> lastDay();
    static int today();
    // Whether a game is due today after a closing on `last`.
    static bool isNewDay(std::optional<int> last, int today);

private:
    void startGame();
    void SaveDate();
    void SaveBest();
    void showBalance();

    bool mRunning = false;
    float mElapsed = 0.0f;
    // Seconds until the feedback button returns after a game; negative when none waits.
    float mFeedbackIn = -1.0f;
    float mShake = 0.0f;
};
