/*
 * Loads interface templates and scenes from the source assets folder and checks that each button
 * found in them has at least one graphic that takes hits, on itself or below it. Both tests list
 * the JSON files of a folder and pass each root object to one shared check. Templates are
 * instantiated and destroyed one at a time, while scenes go through the scene manager. A new file
 * in one of the listed folders is covered without a change here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "support/EngineTest.h"

namespace {

class ButtonHitAreaTest : public testsupport::EngineTest {
protected:
    // A button is pressed through a graphic that takes hits, its own or one inside it: a label alone
    // with its hits turned off leaves nothing to press.
    static void expectEveryButtonPressable(engine::GameObject* root, const std::string& where) {
        for (auto* button : root->getComponentsInChildren<engine::Button>(true)) {
            bool hittable = false;
            for (auto* graphic : button->gameObject()->getComponentsInChildren<engine::Graphic>(true))
                hittable |= graphic->raycastTarget;
            EXPECT_TRUE(hittable) << where << ": " << button->gameObject()->name() << " can never be pressed";
        }
    }
    // Gives bare names, so "scenes/X.json" becomes "X", the form the loaders below take.
    // Subfolders are not entered, and a folder that does not exist throws.
    static std::vector<std::string> files(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e :
             std::filesystem::directory_iterator(testsupport::sourceAssetsFolder() + "/" + folder))
            if (e.path().extension() == ".json")
                out.push_back(e.path().stem().string());
        return out;
    }
};

TEST_F(ButtonHitAreaTest, EveryButtonOfTheInterfaceTemplatesCanBePressed) {
    for (const char* folder : {"templates/hud", "templates/ui", "templates/dialogs", "templates/rewards"}) {
        // Drops the first ten characters and adds a slash: "templates/hud" becomes "hud/".
        const std::string prefix = std::string(folder).substr(std::string("templates/").size()) + "/";
        for (const auto& name : files(folder)) {
            auto* go = engine::Templates::instantiate(prefix + name);
            ASSERT_NE(go, nullptr) << prefix + name;
            expectEveryButtonPressable(go, prefix + name);
            engine::destroyImmediate(go);
        }
    }
}

TEST_F(ButtonHitAreaTest, EveryButtonOfTheScenesCanBePressed) {
    for (const auto& name : files("scenes")) {
        engine::SceneManager::loadScene(name);
        // No frames run in this test, so the requested load is carried out here, before the active
        // scene is read.
        engine::SceneManager::processPendingLoads();
        auto* scene = engine::SceneManager::activeScene();
        ASSERT_NE(scene, nullptr) << name;
        for (auto* root : scene->rootObjects())
            expectEveryButtonPressable(root, name);
    }
}

} // namespace
