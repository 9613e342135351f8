/*
 * Runs a timed tap game inside the credits panel. onEnable fills the labels and, when the clock is
 * valid and enough days have passed, wires the star and starts a round; update counts the round
 * down, and onStarTap pays and counts a tap while it runs. The end of a round and onDisable can
 * both store today's day and the best count, which a later onEnable reads back from the
 * preferences. mRunning gates the taps, and mFeedbackIn times the feedback button's return.
 */
#include "screens/CreditPanelDailyChallange.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "audio/MasterAudioModel.h"
#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "playerdata/Inventory.h"
#include "playerdata/SystemTimeModel.h"

ENGINE_REGISTER_COMPONENT(CreditPanelDailyChallange);

namespace {

using Currency = Inventory::Currency;

constexpr float kFeedbackDelay = 1.0f;
constexpr float kShakeTime = 0.18f;

// Turns a day count since 1970 into the text that lastDay parses: day 0 gives 1970-01-01.
std::string dayText(int day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

} // namespace

int CreditPanelDailyChallange::today() {
    using namespace std::chrono;
    return static_cast<int>(floor<days>(engine::Clock::localNow()).time_since_epoch().count());
}

std::optional<int> CreditPanelDailyChallange::lastDay() {
    if (!engine::Preferences::hasKey(DATE_KEY))
        return std::nullopt;
    const std::string text = engine::Preferences::getString(DATE_KEY);
    int y = 0;
    unsigned m = 0, d = 0;
    char rest = 0;
    // The extra %c catches trailing characters: text that goes on after the day fills four values
    // instead of three and is refused.
    if (std::sscanf(text.c_str(), "%d-%u-%u%c", &y, &m, &d, &rest) != 3)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{m}, day{d}};
    if (!date.ok())
        return std::nullopt;
    return static_cast<int>(sys_days{date}.time_since_epoch().count());
}

bool CreditPanelDailyChallange::isNewDay(std::optional<int> last, int today) {
    // After a closing on day 100, day 101 tests 101 < 101 and gives no game, while day 102 gives
    // one. A stored day ahead of today gives none either.
    return !last || *last + 1 < today;
}

void CreditPanelDailyChallange::onEnable() {
    _clickCount = 0;
    showBalance();
    if (_best)
        _best->setText("Best " + std::to_string(engine::Preferences::getInt(BEST_RESULT_KEY, 0)));
    if (_counter)
        _counter->setText("0");
    SetDailyChallange(false);
    mFeedbackIn = -1.0f;
    if (!SystemTimeModel::ValidTime())
        return;
    if (_debugIsNewDay || isNewDay(lastDay(), today())) {
        SetDailyChallange(true);
        if (_starBtn) {
            // The panel can open many times, and a listener left from an earlier opening would pay
            // a second star for the same tap.
            _starBtn->onClick.removeAllListeners();
            _starBtn->onClick.addListener([this] { onStarTap(); });
        }
        startGame();
    }
}

void CreditPanelDailyChallange::onDisable() {
    // Read before the two fields are reset below, so that a round cut short by the closing can
    // still set a record.
    const bool wasOffered = mRunning || mFeedbackIn >= 0.0f;
    mRunning = false;
    mFeedbackIn = -1.0f;
    SetDailyChallange(false);
    // A closing on a moved clock would store a day that is not today, so only a trusted one counts.
    if (SystemTimeModel::ValidTime())
        SaveDate();
    if (wasOffered)
        SaveBest();
}

void CreditPanelDailyChallange::SetDailyChallange(bool active) {
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             _starBtn.get(), _best.get(), _timerTxt.get(), _timerIndicatorImg.get(), _starsInfo.get(),
             _counter.get(), _totalStarImg.get()})
        if (c)
            c->gameObject()->setActive(active);
    // The button gets the opposite state, so a caller that wants both hidden must switch it off
    // afterwards, as update does when a round ends.
    if (_feedbackBtn)
        _feedbackBtn->setActive(!active);
}

void CreditPanelDailyChallange::startGame() {
    _clickCount = 0;
    mElapsed = 0.0f;
    mRunning = true;
}

void CreditPanelDailyChallange::update() {
    const float dt = engine::Time::deltaTime();
    if (mShake > 0.0f && _shakeAnimation) {
        mShake = std::max(0.0f, mShake - dt);
        // Swells to 1.18 at a tap and shrinks back to 1: with 0.09 seconds left the scale is 1.09.
        const float s = 1.0f + 0.18f * (mShake / kShakeTime);
        _shakeAnimation->setLocalScale({s, s, 1.0f});
    }
    if (mFeedbackIn >= 0.0f) {
        mFeedbackIn -= dt;
        if (mFeedbackIn < 0.0f && _feedbackBtn)
            _feedbackBtn->setActive(true);
    }
    if (!mRunning)
        return;
    // The frame that passes the limit still draws the empty bar and a 0; the round ends on the
    // next update.
    if (mElapsed <= _time) {
        mElapsed += dt;
        // A game of no length shows an empty bar rather than dividing by nothing.
        const float left = _time > 0.0f ? std::max(0.0f, 1.0f - mElapsed / _time) : 0.0f;
        if (_timerIndicatorImg)
            _timerIndicatorImg->fillAmount = left;
        if (_timerTxt)
            _timerTxt->setText(std::to_string(std::max(0, static_cast<int>(_time - mElapsed))));
        return;
    }
    mRunning = false;
    SaveBest();
    SetDailyChallange(false);
    if (_feedbackBtn)
        _feedbackBtn->setActive(false);
    mFeedbackIn = kFeedbackDelay;
    if (SystemTimeModel::ValidTime())
        SaveDate();
}

void CreditPanelDailyChallange::onStarTap() {
    // The clock is checked again at each tap, since it can lose its valid state while the round
    // runs.
    if (!mRunning || !SystemTimeModel::ValidTime())
        return;
    auto& inventory = Inventory::Instance();
    inventory.earn(Currency::Stars, 1);
    inventory.Save(false);
    showBalance();
    if (_collectionSource && MasterAudioModel::instance)
        MasterAudioModel::instance->Play(_collectionSource.get());
    else
        MasterAudioModel::playCollection();
    mShake = kShakeTime;
    ++_clickCount;
    if (_counter)
        _counter->setText(std::to_string(_clickCount));
}

void CreditPanelDailyChallange::showBalance() {
    if (_starsInfo)
        _starsInfo->setText(std::to_string(Inventory::Instance().getCurrency(Currency::Stars)));
}

void CreditPanelDailyChallange::SaveDate() {
    engine::Preferences::setString(DATE_KEY, dayText(today()));
    engine::Preferences::save();
}

void CreditPanelDailyChallange::SaveBest() {
    // A missing record reads as 0, so a round without taps writes nothing.
    if (_clickCount > engine::Preferences::getInt(BEST_RESULT_KEY, 0)) {
        engine::Preferences::setInt(BEST_RESULT_KEY, _clickCount);
        engine::Preferences::save();
    }
}
