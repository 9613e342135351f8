#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "game/screens/PlayerScreensTest.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"

namespace {

// Every screen a player reaches, on a notched 9:16 phone at two sizes and on a 3:4 tablet: what sits
// in the top fifth of the screen (titles, back buttons, balances, tabs) stays below the notch on a
// phone and inside the phone-wide column on a tablet.
class SafeAreaScreensTest : public playerscreens::PlayerScreensTest {
protected:
    void TearDown() override {
        engine::Screen::setSafeArea({});
        PlayerScreensTest::TearDown();
    }
    struct Box {
        float left, bottom, right, top;
    };
    static Box onScreen(engine::GameObject* go) {
        engine::Vec3 c[4];
        static_cast<engine::RectTransform*>(go->transform())->getWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    // The active labels and buttons of the scene whose top edge lies in the top fifth of the screen.
    static std::vector<engine::GameObject*> headers(float screenHeight) {
        std::vector<engine::GameObject*> found;
        auto* scene = engine::SceneManager::activeScene();
        if (!scene)
            return found;
        auto consider = [&](engine::GameObject* go) {
            if (dynamic_cast<engine::RectTransform*>(go->transform()) &&
                onScreen(go).top > 0.8f * screenHeight)
                found.push_back(go);
        };
        for (engine::GameObject* root : scene->rootObjects()) {
            for (auto* text : root->getComponentsInChildren<engine::Text>())
                if (!text->text.empty())
                    consider(text->gameObject());
            for (auto* button : root->getComponentsInChildren<engine::Button>())
                consider(button->gameObject());
        }
        return found;
    }
};

TEST_F(SafeAreaScreensTest, NoScreensHeaderSitsUnderTheNotchOrOutsideATabletsColumn) {
    struct Shape {
        int width, height;
        bool tablet;
    };
    for (const Shape s : {Shape{540, 960, false}, Shape{1080, 1920, false}, Shape{1536, 2048, true}}) {
        engine::Graphics::setSize(s.width, s.height);
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        // A notch at the top and a home bar at the bottom.
        const float notch = 0.05f * h, bar = 0.02f * h;
        engine::Screen::setSafeArea({0.0f, bar, w, h - notch - bar});
        for (const std::string& name : playerscreens::scenes()) {
            const std::string where =
                name + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
            SCOPED_TRACE(where);
            engine::SceneManager::loadScene(name);
            frames(3);
            ASSERT_TRUE(engine::SceneManager::activeScene() &&
                        engine::SceneManager::activeScene()->name() == name);
            const auto found = headers(h);
            EXPECT_FALSE(found.empty()) << "the screen has a header";
            for (engine::GameObject* go : found) {
                const Box b = onScreen(go);
                if (s.tablet) {
                    EXPECT_GE(b.left, 0.125f * w - 1.0f) << playerscreens::pathOf(go);
                    EXPECT_LE(b.right, 0.875f * w + 1.0f) << playerscreens::pathOf(go);
                    EXPECT_LE(b.top, h + 1.0f) << playerscreens::pathOf(go);
                } else {
                    EXPECT_LE(b.top, h - notch + 1.0f) << playerscreens::pathOf(go) << " is under the notch";
                    EXPECT_GE(b.left, -1.0f) << playerscreens::pathOf(go);
                    EXPECT_LE(b.right, w + 1.0f) << playerscreens::pathOf(go);
                }
            }
        }
    }
}

} // namespace
