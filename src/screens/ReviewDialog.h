#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/AlertDialog.h"

namespace engine {
class Image;
class Sprite;
} // namespace engine

// The home screen's question of how the player likes the game, in three dialogs of this one class
// wired together by the scene: the prompt, the feedback question for an unhappy answer, and the
// thank-you that gives the player stars. A happy player is sent to the store page to rate the game,
// an unhappy one to the support mail.
class ReviewDialog : public AlertDialog {
public:
    std::shared_ptr<engine::Sprite> openStar;
    std::shared_ptr<engine::Sprite> closedStar;
    std::vector<engine::Ref<engine::Image>> stars;
    engine::Ref<ReviewDialog> feedbackDialog;
    engine::Ref<ReviewDialog> gratitudeDialog;
    // When 0 or more, the dialog closes itself that long after opening.
    float autoHideAfter = -1.0f;

    template <class F> static void fields(F& f) {
        AlertDialog::fields(f);
        f("openStar", &ReviewDialog::openStar);
        f("closedStar", &ReviewDialog::closedStar);
        f("stars", &ReviewDialog::stars);
        f("feedbackDialog", &ReviewDialog::feedbackDialog);
        f("gratitudeDialog", &ReviewDialog::gratitudeDialog);
        f("autoHideAfter", &ReviewDialog::autoHideAfter);
    }

    using AlertDialog::show;
    void show(bool animated, Action closeAction) override;

    void Rate1Star() { rate(1); }
    void Rate2Star() { rate(2); }
    void Rate3Star() { rate(3); }
    void Rate4Star() { rate(4); }
    void Rate5Star() { rate(5); }
    void Happy();
    void Grumpy();
    void submitFeedback();
    void noFeedback();

    void fiddleStars(int n);
    void waitThenHide(float timeToWait);
    void feedback(const std::string& response);
    void enjoying();
    void notEnjoying();
    void gratitudeMessage();

private:
    void rate(int n);
    // Opens the support mail a moment after the tap, then thanks the player.
    void sendToSupport();
    engine::RoutineHandle mAutoHide;
};
