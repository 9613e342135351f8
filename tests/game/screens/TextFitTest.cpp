/*
 * Loads each of the player's screens at two window sizes and reports the text labels that do not
 * show their text whole. A table built once, before any scene is loaded, pairs a scene and the end
 * of a label's path with a text to try there. In each pass the scene is loaded, the store's list
 * is scrolled if there is one, the popups are put on the top canvas, and only then are the labels
 * walked, since a label that does not exist yet cannot be measured. The walk writes the table's
 * texts into the matching labels and hands back one message per failure, which the test turns into
 * test failures.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "framework/SmartCanvas.h"
#include "game/screens/PlayerScreensTest.h"
#include "playerdata/AchievementsModel.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/store/StoreController.h"
#include "screens/store/StoreDialogs.h"

namespace {

// Length is counted in bytes, not in drawn width, so a shorter name with wider letters is not
// picked. The comparison is strict, so the first of equally long names wins: sizes 5, 7 and 7 give
// the second name. With no modes the result is empty.
std::string longestModeName() {
    std::string longest;
    for (AppModel::Mode mode : AppModel::allModes()) {
        const std::string name = AppModel::ModeName(mode);
        if (name.size() > longest.size())
            longest = name;
    }
    return longest;
}

// A label the game fills in, by its scene and the end of its path, and the longest text the game
// puts there; a label the game fills with texts of different shapes (lines, long words) has a row
// for each.
struct FilledLabel {
    // The scene has to be equal to the loaded scene's name, while the path only has to be the end
    // of the label's path, so one row can reach several labels.
    std::string scene, path, longest;
};

// Texts typed in here have to be kept in step with the game by hand; those taken from the game's
// own functions follow it by themselves. A row whose label is not in its scene fails the test, so
// renaming an object in a scene means changing its row too. A row for a scene that the test does
// not load is never tried.
std::vector<FilledLabel> filledLabels() {
    const std::string mode = longestModeName();
    std::vector<FilledLabel> labels = {
        {"game", "game-summary/Level Result/Mode Name", mode},
        {"game", "game-summary/Level Result/Banner/Result", "COMPLETED"},
        {"game", "game-summary/Level Result/Run Score", "SCORE 999,999"},
        {"game", "game-summary/Level Result/Run Stars", "+999 STARS"},
        {"game", "game-summary/Endless Result/Mode", mode + " ENDLESS"},
        {"game", "game-summary/Endless Result/Score", "99,999"},
        {"game", "game-summary/Endless Result/Best", "99,999"},
        {"game", "game-summary/Stars/Value", "99,999"},
        {"game", "score-display/Shifter/Score/Score Text/Value", "99,999"},
        {"game", "continue-offer/Instant Button/Label", "9,999"},
        {"game", "mode-tier-reward-view/Visible/Panel/Mode Label", mode + " MODE"},
        {"game", "mode-tier-reward-view/Visible/Panel/Difficulty", "MEDIUM"},
        {AppModel::ChallengeScene(), "Canvas/Safe Area/Caption", "Come back every day for new challenges!"},
        {AppModel::ChallengeScene(), "Banner/Title", mode + " 120"},
        {AppModel::ChallengeScene(), "Banner/Progress", "999/999"},
        {AppModel::ChallengeScene(), "Star Balance/Count", "999.9K"},
        {AppModel::EndlessModeSelectScene(), "endless-tile/Title Parent/Title", mode},
        {AppModel::EndlessModeSelectScene(), "endless-tile/Score", "99,999"},
        {AppModel::ModeSelectScene(), "mode-tile/Title Parent/Title", mode},
        {AppModel::ModeSelectScene(), "mode-tile/Endless Row/Score", "99,999"},
        {AppModel::ModeSelectScene(), "mode-tile/Stats/Counts/Done", "999"},
        {AppModel::ModeSelectScene(), "mode-tile/Stats/Counts/Max", "999"},
        {AppModel::ModeSelectScene(), "mode-tile/Stats/Percent/Pct", "100%"},
        {AppModel::ModeSelectScene(), "Level Grid/Header/Title Banner/Title", mode},
        {AppModel::ModeSelectScene(), "Level Grid/Header/Counts/Done", "9,999"},
        {AppModel::ModeSelectScene(), "Level Grid/Header/Counts/Max", "9,999"},
        {AppModel::ModeSelectScene(), "Mode List/Header/Total/Counter", "3,328 / 3,328"},
        {AppModel::PrizeWheelScene(), "Canvas/Safe Area/Caption", "Prize Wheel is unavailable at this time"},
        {AppModel::PrizeWheelScene(), "Extra Spin/Label", "DEBUG SPIN"},
        {AppModel::PrizeWheelScene(), "Star Cost/Amount", "50"},
        {AppModel::PrizeWheelScene(), "Star Balance/Count", "99,999"},
        {AppModel::PrizeWheelScene(), "Clock/Hours", "12"},
        {AppModel::PrizeWheelScene(), "Delivered Prize/Visible/Panel/Label", "MERCH CODE!"},
        {AppModel::StatsScene(), "Play Time/Value", "9999 minutes"},
        {AppModel::StatsScene(), "Levels Played/Value", "99,999"},
        {AppModel::StatsScene(), "Stars Earned/Value", "99,999"},
        {AppModel::StatsScene(), "Stars Spent/Value", "99,999"},
        {AppModel::StatsScene(), "Endless Points/Value", "99,999"},
    };
    const std::string home = AppModel::HomeScene();
    labels.push_back({home, "Star Balance/Count", "99,999"});
    // The account: a long address, and the server's longest reasons behind the view's own words.
    labels.push_back({home, "Account/Signed In/Name", "someone.with.a.long.name@mail.example.com"});
    // These rows share one path. They are tried one after the other on the same label, because a
    // body with a line break can run out of height while a longer single line still fits.
    for (const std::string& body :
         {std::string("Registration failed due to an error: \n") +
              "the server is busy signing players in: try again in a second",
          std::string("Operation failed: \n") + "the e-mail address or the password is wrong",
          std::string("Registration failed due to an error: \n") +
              "the e-mail address is already in use by another account",
          std::string("The account was not deleted:\n") + "The backend cannot be reached.",
          std::string("The account was not deleted. Please try again later.")})
        labels.push_back({home, "Account Dialog/Panel/Body", body});
    // The cloud copy: its date and progress, and every prompt of the load popup.
    const std::string progress = "3328/3328 levels, 130 balls, 999999 stars";
    // The copy is made in memory, so no cloud save is needed. Its date goes through the game's own
    // timestamp format, and 28 December gives both day and month two digits.
    CloudSaveMetadata copy(CloudSaveMetadata::Status::ValidData);
    copy.setData("timestamp", ProgressModel::formatTimestamp(ProgressModel::DateTime(
                                  std::chrono::sys_days{std::chrono::year{2024} / 12 / 28})));
    copy.setData("progress", progress);
    // The progress stands both in the copy's data and on a line of its own below the copy's text.
    labels.push_back({home, "Cloud Load Dialog/Panel/Cloud Copy/Text", copy.ToString() + "\n" + progress});
    for (const char* prompt : {"You are not connected to the internet.",
                               "The cloud save is partly damaged. Save this device's progress over it?",
                               "Load this data from cloud? Progress will overwrite your current saved data.",
                               "No cloud save yet. Save this device's progress to the cloud?",
                               "No valid cloud save data was found."})
        labels.push_back({home, "Cloud Load Dialog/Panel/Body", prompt});
    labels.push_back({home, "Cloud Confirm/Panel/Local", progress});
    labels.push_back({home, "Cloud Confirm/Panel/Cloud", progress});
    labels.push_back(
        {home, "Cloud Confirm/Panel/Redline",
         "Load this data to the cloud? Your current save data will overwrite your save on the cloud."});

    // The store: the balance, the counter, the cells of the ball list, its sections and its popups.
    const std::string store = AppModel::StoreScene();
    labels.push_back({store, "Star Balance/Count", "99,999"});
    labels.push_back({store, "Safe Area/Counter", "999 / 999"});
    // The price comes from the formatter, so a change in how 99,900 is shortened reaches this row
    // and the buy buttons below.
    labels.push_back({store, "For Sale/Price/Amount", Formatter::brief(99'900, "0")});
    labels.push_back({store, "Reward/Progress", "100 %"});
    labels.push_back({store, "Reward/Banner/Label", mode});
    for (const char* section : {"PROGRESS BALLS", "PRIZE BALLS", "EXCLUSIVE BALLS"})
        labels.push_back({store, "Store Divider/Banner/Label", section});
    for (const char* kind : {"ball", "trail", "scheme"})
        labels.push_back({store, "Confirm Dialog/Panel/Buy/Label",
                          std::string("Buy ") + kind + " for " + Formatter::brief(99'900, "0")});
    using Fail = PurchaseFailDialog::FailReason;
    // Three reasons by three kinds of item make nine rows for the store's dialog.
    for (Fail reason : {Fail::StarFail, Fail::ProgressFail, Fail::NoAdReady}) {
        for (const char* kind : {"ball", "trail", "scheme"})
            labels.push_back({store, "Fail Dialog/Panel/Body", PurchaseFailDialog::itemText(reason, kind)});
        // The wheel's text depends on the reason alone, so it gets one row per reason, outside the
        // loop over the kinds.
        labels.push_back({AppModel::PrizeWheelScene(), "Fail Dialog/Panel/Body",
                          PurchaseFailDialog::prizeWheelText(reason)});
    }
    labels.push_back({store, "Progress Dialog/Panel/Backdrop/Banner/Mode", mode});

    // The notices that come up over any screen: each achievement's name and description.
    for (const std::string& scene : playerscreens::scenes())
        for (const AchievementsModel::Def& a : AchievementsModel::Instance().getAll()) {
            // The definition is const, so the capitals are made in a copy.
            std::string upper = a.displayName;
            // The cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF, which a plain char can hold for bytes above 127. The conversion goes
            // byte by byte.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            labels.push_back({scene, "Achievement Unlock/Panel/Title", upper});
            labels.push_back({scene, "Achievement Unlock/Panel/Body", a.desc});
        }
    return labels;
}

// The popups the game raises over whatever screen is up, on its top canvas.
const std::vector<std::string>& popupTemplates() {
    // Each name is a template that the test instantiates in every scene it loads. The achievement
    // rows, which exist for every scene, rely on the first one.
    static const std::vector<std::string> all = {"achievement-unlock", "link-fail", "ad-fail-fill"};
    return all;
}

bool endsWith(const std::string& s, const std::string& end) {
    // The size check has to come first: with a shorter s the unsigned subtraction would wrap round
    // and compare would throw. For sizes 10 and 4 the comparison starts at index 6. A match may
    // begin in the middle of an object's name, since no slash is required before it.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The texts the player's screens show: each label of each screen with the text it is given, shown
// whole in its box. A label the game fills in is tried with the longest text the game puts there.
class TextFitTest : public playerscreens::PlayerScreensTest {
protected:
    // The labels of the active scene, shown or not, that do not show their text whole, each given
    // the longest text the game fills it with; a filled label the scene lacks counts too.
    static std::vector<std::string> cutTexts(const std::string& scene,
                                             const std::vector<FilledLabel>& filled) {
        std::vector<std::string> cut;
        // One flag per row, in the order of the table, so that rows that met no label can be named
        // at the end.
        std::vector<bool> found(filled.size(), false);
        // An empty text has nothing to cut and is passed over. The message carries the box's size
        // beside the text, to show how much room there was.
        auto check = [&cut](engine::Text* text) {
            if (!text->text.empty() && !text->showsWhole())
                cut.push_back(playerscreens::pathOf(text->gameObject()) + ": \"" + text->text + "\" in " +
                              std::to_string(text->rectTransform()->rect().width) + " x " +
                              std::to_string(text->rectTransform()->rect().height));
        };
        for (engine::GameObject* root : engine::SceneManager::activeScene()->rootObjects())
            for (engine::Text* text : root->getComponentsInChildren<engine::Text>(true)) {
                const std::string path = playerscreens::pathOf(text->gameObject());
                bool filledHere = false;
                // The loop does not stop at the first match: each matching row's text is set and
                // checked before the next one replaces it. The last text stays in the label.
                for (size_t i = 0; i < filled.size(); ++i)
                    if (filled[i].scene == scene && endsWith(path, filled[i].path)) {
                        text->setText(filled[i].longest);
                        found[i] = filledHere = true;
                        check(text);
                    }
                // A label without a row is checked with the text it holds at this moment.
                if (!filledHere)
                    check(text);
            }
        // Without this pass, a renamed or removed label would leave its row untested with no sign
        // of it. Rows of other scenes are skipped.
        for (size_t i = 0; i < filled.size(); ++i)
            if (filled[i].scene == scene && !found[i])
                cut.push_back("no label " + filled[i].path);
        return cut;
    }
};

// The store's list makes its section dividers only as they come into sight: the list is scrolled to
// its first one.
void bringUpTheStoresFirstDivider() {
    engine::GameObject* go = engine::GameObject::find("Store");
    auto* store = go ? go->getComponent<StoreController>() : nullptr;
    // The test calls this for every scene, so a scene without the store simply leaves here.
    if (!store || !store->itemList)
        return;
    const auto& lines = store->lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].divider) {
            // The line's index is also its index in the item list, whose top offset becomes the
            // scroll position: a divider whose top is at 300 sets y to 300.
            engine::RectTransform::cast(store->scrollingParent.get())
                ->setAnchoredPosition({0, store->itemList->itemTop(static_cast<int>(i))});
            // The list needs a frame at the new position to make the divider. One divider is
            // enough, since all the section titles are tried on the same label path.
            engine::Application::runFrames(1);
            return;
        }
}

TEST_F(TextFitTest, EveryLabelOfThePlayersScreensShowsItsLongestTextWhole) {
    const std::vector<FilledLabel> filled = filledLabels();
    // Both sizes have the same 9:16 shape, the second being exactly twice the first.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        // The size is set before the scene is loaded, so the screen comes up at it.
        engine::Graphics::setSize(w, h);
        for (const std::string& name : playerscreens::scenes()) {
            SCOPED_TRACE(name + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::SceneManager::loadScene(name);
            frames(3);
            // A failed assertion ends the whole test, including the scenes still to come, because
            // the steps below depend on the right scene being up.
            ASSERT_TRUE(engine::SceneManager::activeScene() &&
                        engine::SceneManager::activeScene()->name() == name);
            // The popups are parented to this canvas, so it is checked before it is dereferenced.
            ASSERT_TRUE(SmartCanvas::Instance);
            bringUpTheStoresFirstDivider();
            for (const std::string& popup : popupTemplates())
                ASSERT_TRUE(engine::Templates::instantiate(popup, SmartCanvas::Instance->transform()))
                    << popup;
            // The new popups get a frame before their labels are measured.
            frames(1);
            // Cut labels are added as failures that do not stop the test, so one run lists them
            // for all scenes and both sizes.
            for (const std::string& cut : cutTexts(name, filled))
                ADD_FAILURE() << name << ": " << cut;
        }
    }
}

} // namespace
