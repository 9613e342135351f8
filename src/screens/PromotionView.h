#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

// The panel that slides up over the screen to show another game of ours; play pauses while it is up
// and its download button opens that game's store page. When its object also carries a dialog, the
// dialog's fade and back key come with it.
class PromotionView : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> _body;
    engine::Ref<engine::Button> _promoBtn;
    engine::Ref<engine::ScrollRect> _scrollRect;
    float _animTime = 0.5f;
    engine::Vec2 _showPosition{0.0f, 0.0f};
    engine::Vec2 _hidePosition{0.0f, 0.0f};
    std::string _tweenShow = "showPromo";
    std::string _tweenHide = "hidePromo";
    // The promoted game's store page.
    std::string appUrl;

    template <class F> static void fields(F& f) {
        f("_body", &PromotionView::_body);
        f("_promoBtn", &PromotionView::_promoBtn);
        f("_scrollRect", &PromotionView::_scrollRect);
        f("_animTime", &PromotionView::_animTime);
        f("appUrl", &PromotionView::appUrl);
    }

    const std::string& AppUrl() const { return appUrl; }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void Show();
    void Hide();
    void OnPromotionClick();
    bool isOpen() const { return mOpen; }

private:
    void measure();
    void slideTo(engine::Vec2 target, bool easeOut);

    bool mOpen = false;
    bool mSliding = false;
    bool mEaseOut = true;
    float mSlideTime = 0.0f;
    engine::Vec2 mFrom, mTo;
};
