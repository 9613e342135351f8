/*
 * Runs a share as a routine: it picks a text, requests a screenshot into a file, polls until that
 * file exists, passes both to the share sheet and shows a notice. The share button is disabled for
 * that time, and both ways out of the routine enable it again. The summary's text depends on what
 * setSummaryInfo() stored beforehand; the statistics text needs no stored state.
 */
#include "services/SharingController.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/Services.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UIActions.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(SharingController);
ENGINE_REGISTER_UI_ACTION(SharingController, shareSummaryScreen);
ENGINE_REGISTER_UI_ACTION(SharingController, shareStatsScreen);

namespace {

// Fills every {0} with the mode and every {1} with the level: "{0} level {1}" with "Classic" and
// 12 becomes "Classic level 12".
std::string fill(std::string text, const std::string& mode, int level) {
    auto replace = [&text](const std::string& key, const std::string& value) {
        // The search goes on behind the inserted value, so a value that contains its own key
        // cannot loop forever.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    };
    replace("{0}", mode);
    replace("{1}", std::to_string(level));
    return text;
}

} // namespace

void SharingController::setSummaryInfo(bool success, const std::string& modeName, int level, bool endless) {
    summarySuccess = success;
    summaryMode = modeName;
    summaryLevel = level;
    summaryEndless = endless;
}

std::string SharingController::summaryText() const {
    static const std::vector<std::string> endless = {"No one can top my {0} Endless score! #prismhop",
                                                     "It ain\u2019t easy being the best #prismhop"};
    static const std::vector<std::string> won = {"I just beat {0} level {1}! Can you? #prismhop",
                                                 "Bet you can\u2019t beat {0} level {1}! #prismhop"};
    static const std::vector<std::string> lost = {"I can't beat {0} level {1}! Help! #prismhop",
                                                  "{0} level {1} is driving me crazy! #prismhop"};
    // Endless is tested first, so summarySuccess has no effect on an endless run.
    const auto& texts = summaryEndless ? endless : summarySuccess ? won : lost;
    return fill(Extensions::Choice(texts), summaryMode, summaryLevel);
}

std::string SharingController::statsText() {
    static const std::vector<std::string> texts = {"Check out my awesome Prismhop stats! #prismhop",
                                                   "Think you have better stats than me? #prismhop"};
    return Extensions::Choice(texts);
}

void SharingController::shareSummaryScreen() {
    // The press is dropped only when the hook is set and says no; with no hook the share goes
    // ahead.
    if (onSummary && summaryAcceptsInput && !summaryAcceptsInput(gameObject()))
        return;
    startRoutine(shareScreenshot(summaryText()));
}

void SharingController::shareStatsScreen() {
    startRoutine(shareScreenshot(statsText()));
}

void SharingController::setShareInteractable(bool on) {
    if (shareButton)
        shareButton->interactable = on;
}

std::string SharingController::saveScreenshot() {
    ++mShares;
    const std::string name = "sharing_screenshot-" + std::to_string(mShares) + ".png";
    const std::string path = (engine::DataFolder::path() / name).string();
    std::error_code ec;
    // The count starts again at 0 with each new controller, so the name may belong to an older
    // picture. Left in place, that file would end the wait in shareScreenshot() at once. The
    // error_code form does not throw when there is nothing to remove.
    std::filesystem::remove(path, ec);
    engine::Log::info("Screenshot at " + path);
    engine::Graphics::requestScreenshot(path);
    return path;
}

// The text is taken by value so that the routine's frame owns it; a reference to the caller's
// temporary would dangle after the first wait.
engine::Routine SharingController::shareScreenshot(std::string text) {
    setShareInteractable(false);
    const std::string path = saveScreenshot();
    float waited = 0.0f;
    // Polls every 0.05 seconds, so the 5-second limit is about 100 rounds. waited adds up the
    // requested pauses, not measured time.
    while (!std::filesystem::exists(path)) {
        if (waited >= kCaptureTimeout) {
            engine::Log::warning("The screenshot for sharing never appeared at " + path);
            showNotice("THE SCREENSHOT COULD NOT BE TAKEN");
            setShareInteractable(true);
            co_return;
        }
        co_await engine::waitRealtime(0.05);
        waited += 0.05f;
    }
    engine::backend::Services::shareSheet().share(path, kSubject, text);
    // The previous share's picture is no longer needed.
    std::error_code ec;
    if (!mLastFile.empty() && mLastFile != path)
        std::filesystem::remove(mLastFile, ec);
    // The newest picture stays on disk until the next successful share removes it.
    mLastFile = path;
    showNotice("SCREENSHOT SAVED FOR SHARING\n" + path);
    setShareInteractable(true);
}

void SharingController::showNotice(const std::string& text) {
    if (!notice)
        return;
    if (noticeText)
        noticeText->text = text;
    notice->setActive(true);
    startRoutine(hideNoticeLater(++mNotices));
}

engine::Routine SharingController::hideNoticeLater(int shown) {
    co_await engine::waitRealtime(kNoticeSeconds);
    // If a second notice comes 2 seconds after the first, the first timer ends at 4 seconds with
    // shown 1 against mNotices 2 and does nothing; the second hides the notice at 6.
    if (shown == mNotices && notice)
        notice->setActive(false);
}
