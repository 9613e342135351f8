#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "tools/debug/ProductionAccess.h"

namespace LockAccess {

// Hides two developer shortcuts behind click sequences on a row of name buttons: one reveals a hidden
// debug button, the other switches the ball's debug invincibility. Clicks count only in the first
// CHECK_TIME seconds (real time) after the component starts, and only where debug features are allowed.
class SecretDebugButton : public engine::Behaviour {
public:
    static constexpr float CHECK_TIME = 10.0f;

    ProductionAccess _debugButton;
    ProductionAccess _invincy;
    std::vector<engine::Ref<engine::Button>> _btnNamesArray;
    engine::Ref<engine::GameObject> _secretButton;
    engine::Ref<engine::GameObject> _invincyToggle;

    template <class F> static void fields(F& f) {
        f("_debugButton", &SecretDebugButton::_debugButton);
        f("_invincy", &SecretDebugButton::_invincy);
        f("_btnNamesArray", &SecretDebugButton::_btnNamesArray);
        f("_secretButton", &SecretDebugButton::_secretButton);
        f("_invincyToggle", &SecretDebugButton::_invincyToggle);
    }

    void start() override;

    void Initialize();
    void AssignButtons();
    void CheckClick(int clickName);
    void ShowSecretButton();
    void ToggleInvincyLevel();

    // The window is measured from the start, so hiding the screen before it closes cannot keep it
    // open for later.
    bool isCountPossible() const;

private:
    double _windowOpenedAt = -1.0;
};

} // namespace LockAccess
