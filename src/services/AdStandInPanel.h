#pragma once
#include <string>

#include "engine/backend/AdMediation.h"
#include "engine/core/GameObject.h"

// The full-screen "advert" of the local mediation stand-in: while it exists the stand-in hands it
// every interactive show, and the player ends the advert with the reward or the close button.
class AdStandInPanel : public engine::Behaviour {
public:
    static constexpr const char* templateName = "ad-stand-in-panel";

    engine::Ref<engine::GameObject> root;
    // Seconds before its buttons answer, so that taps meant for the screen under it pay nothing.
    float inputDelay = 1.0f;

    template <class F> static void fields(F& f) {
        f("root", &AdStandInPanel::root);
        f("inputDelay", &AdStandInPanel::inputDelay);
    }

    void awake() override;
    void onDestroy() override;

    void present(engine::backend::AdKind kind, const std::string& unit);
    void reward() { press(true); }
    void close() { press(false); }
    bool isShowing() const { return mShowing; }

private:
    void press(bool paid);
    void finish(bool paid);

    bool mShowing = false;
    float mShownAt = 0.0f;
    engine::backend::AdKind mKind = engine::backend::AdKind::Rewarded;
    std::string mUnit;
};
