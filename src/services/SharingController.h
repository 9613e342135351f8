#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The share button of the summary and of the statistics screen: a ready-made text and a screenshot
// handed to the platform's share sheet.
class SharingController : public engine::Behaviour {
public:
    // Set by the summary view's floor: whether the summary on this object takes input now.
    static inline bool (*summaryAcceptsInput)(engine::GameObject* summary) = nullptr;
    static constexpr const char* kSubject = "Prismhop";
    // How long a capture may take to appear before the button comes back without a share.
    static constexpr float kCaptureTimeout = 5.0f;

    // How long the notice of a share stays up.
    static constexpr float kNoticeSeconds = 4.0f;

    engine::Ref<engine::Button> shareButton;
    // The short notice that says what a share saved, or that the capture failed; hidden meanwhile.
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::Text> noticeText;
    std::string summaryMode;
    int summaryLevel = 0;
    bool summarySuccess = false;
    bool summaryEndless = false;
    // The statistics screen has no summary to wait for.
    bool onSummary = true;

    template <class F> static void fields(F& f) {
        f("shareButton", &SharingController::shareButton);
        f("onSummary", &SharingController::onSummary);
        f("notice", &SharingController::notice);
        f("noticeText", &SharingController::noticeText);
    }

    // Remembers the finished run for the share text; the level as the player sees it.
    void setSummaryInfo(bool success, const std::string& modeName, int level, bool endless);
    void shareSummaryScreen();
    void shareStatsScreen();
    // The summary's text for the run remembered: one of two, picked at random.
    std::string summaryText() const;
    static std::string statsText();

    // The file this share's capture goes to; each share has its own, so an earlier capture is never
    // sent in its place.
    std::string saveScreenshot();

private:
    engine::Routine shareScreenshot(std::string text);
    void setShareInteractable(bool on);
    void showNotice(const std::string& text);
    engine::Routine hideNoticeLater(int shown);

    // Counts the notices shown, so that only the latest one's timer hides it.
    int mNotices = 0;

    int mShares = 0;
    std::string mLastFile;
};
