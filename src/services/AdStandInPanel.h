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

    template <class F> static void fields(F& f) { f("root", &AdStandInPanel::root); }

    void awake() override;
    void onDestroy() override;

    void present(engine::backend::AdKind kind, const std::string& unit);
    void reward() { finish(true); }
    void close() { finish(false); }
    bool isShowing() const { return mShowing; }

private:
    void finish(bool paid);

    bool mShowing = false;
    engine::backend::AdKind mKind = engine::backend::AdKind::Rewarded;
    std::string mUnit;
};
