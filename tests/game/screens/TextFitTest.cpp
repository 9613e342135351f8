#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "game/screens/PlayerScreensTest.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"

namespace {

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
// puts there.
struct FilledLabel {
    std::string scene, path, longest;
};

std::vector<FilledLabel> filledLabels() {
    const std::string mode = longestModeName();
    return {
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
}

bool endsWith(const std::string& s, const std::string& end) {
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
        std::vector<bool> found(filled.size(), false);
        for (engine::GameObject* root : engine::SceneManager::activeScene()->rootObjects())
            for (engine::Text* text : root->getComponentsInChildren<engine::Text>(true)) {
                const std::string path = playerscreens::pathOf(text->gameObject());
                for (size_t i = 0; i < filled.size(); ++i)
                    if (filled[i].scene == scene && endsWith(path, filled[i].path)) {
                        text->setText(filled[i].longest);
                        found[i] = true;
                    }
                if (!text->text.empty() && !text->showsWhole())
                    cut.push_back(playerscreens::pathOf(text->gameObject()) + ": \"" + text->text + "\" in " +
                                  std::to_string(text->rectTransform()->rect().width) + " x " +
                                  std::to_string(text->rectTransform()->rect().height));
            }
        for (size_t i = 0; i < filled.size(); ++i)
            if (filled[i].scene == scene && !found[i])
                cut.push_back("no label " + filled[i].path);
        return cut;
    }
};

TEST_F(TextFitTest, EveryLabelOfThePlayersScreensShowsItsLongestTextWhole) {
    const std::vector<FilledLabel> filled = filledLabels();
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        engine::Graphics::setSize(w, h);
        for (const std::string& name : playerscreens::scenes()) {
            SCOPED_TRACE(name + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::SceneManager::loadScene(name);
            frames(3);
            ASSERT_TRUE(engine::SceneManager::activeScene() &&
                        engine::SceneManager::activeScene()->name() == name);
            for (const std::string& cut : cutTexts(name, filled))
                ADD_FAILURE() << name << ": " << cut;
        }
    }
}

} // namespace
