/*
 * Feeds the clicks of a button row to two independent sequence recognisers and carries out their
 * actions. On start the recognisers get their actions before the buttons get listeners, and the
 * time window opens in between. Each accepted click goes to both sequences, so a click that
 * advances one may reset the other.
 */
#include "tools/debug/SecretDebugButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "playerdata/SettingsModel.h"

namespace LockAccess {

[[maybe_unused]] static const bool registeredSecretDebugButton =
    engine::ComponentRegistry::registerType<SecretDebugButton>("SecretDebugButton");

void SecretDebugButton::start() {
    Initialize();
    AssignButtons();
}

void SecretDebugButton::Initialize() {
    _debugButton.Init([this] { ShowSecretButton(); });
    _invincy.Init([this] { ToggleInvincyLevel(); });
    if (_invincyToggle)
        _invincyToggle->setActive(SettingsModel::Instance().invincLevel ==
                                  SettingsModel::InvincibleLevel::On);
    _windowOpenedAt = engine::Time::realtimeSinceStartupAsDouble();
}

void SecretDebugButton::AssignButtons() {
    // The index is captured by value, since it becomes the button's ClickName; an empty slot is
    // skipped but still uses up its number.
    for (size_t i = 0; i < _btnNamesArray.size(); ++i)
        if (engine::Button* button = _btnNamesArray[i])
            button->onClick.addListener([this, i] { CheckClick(static_cast<int>(i)); });
}

void SecretDebugButton::CheckClick(int clickName) {
    // A production build keeps its names plain: nothing a player taps there unlocks anything.
    if (!isCountPossible() || !SettingsModel::debugFeaturesAllowed())
        return;
    _debugButton.OnClick(static_cast<ClickName>(clickName));
    _invincy.OnClick(static_cast<ClickName>(clickName));
}

bool SecretDebugButton::isCountPossible() const {
    // The initial -1 keeps the window shut until Initialize runs. Opened at 100.0, it accepts
    // clicks up to but not including 110.0.
    return _windowOpenedAt >= 0.0 &&
           engine::Time::realtimeSinceStartupAsDouble() - _windowOpenedAt < CHECK_TIME;
}

void SecretDebugButton::ShowSecretButton() {
    if (_secretButton)
        _secretButton->setActive(true);
}

void SecretDebugButton::ToggleInvincyLevel() {
    SettingsModel& settings = SettingsModel::Instance();
    // Level 0 steps to 1; from 1 the result is 2, which falls back to Off.
    const int next = static_cast<int>(settings.invincLevel) + 1;
    settings.setInvincibleLevel(next < 2 ? static_cast<SettingsModel::InvincibleLevel>(next)
                                         : SettingsModel::InvincibleLevel::Off);
    if (_invincyToggle)
        _invincyToggle->setActive(settings.invincLevel == SettingsModel::InvincibleLevel::On);
}

} // namespace LockAccess
