/*
 * Checks the capture of debug lines and the console view that shows them: the limit on kept lines,
 * the priority filter, the reuse of rows and the closing of the panel. Lines enter through
 * CustomDebug's log calls or DebugConsoleView::writeLine, and the view turns the captured ones
 * into text rows. The capture and the environment are static state shared by the cases. For that
 * reason console() selects the sandbox and clears the capture before it builds a view, and
 * TearDown goes back to production.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/AppModelData.h"
#include "framework/debug/CustomDebug.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"
#include "tools/debug/PersistantDebugConsoleView.h"

namespace {

using DebugView::LogPriority;
using DebugView::PersistantDebugConsoleView;

class CustomDebugTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::setEcho(false);
    }
    void TearDown() override {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        engine::Log::setEcho(true);
        EngineTest::TearDown();
    }
    // A sandbox console with a row template of one text, a panel and three filter buttons.
    PersistantDebugConsoleView* console() {
        // The sandbox has to be selected before the view exists, since in another environment the
        // view removes itself.
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
        // The settings write their cloud lines when they load; load them first so the cases see only
        // their own lines.
        SettingsModel::Instance();
        CustomDebug::Clear();
        auto* row = engine::GameObject::create("row");
        row->addComponent<engine::Text>();
        row->setActive(false);
        auto* go = engine::GameObject::create("console");
        // The object stays inactive while its template, panel, container and buttons are attached,
        // so the view first becomes active with all its references in place.
        go->setActive(false);
        auto* view = go->addComponent<PersistantDebugConsoleView>();
        view->rowTemplate = engine::Ref<engine::GameObject>(row);
        auto* panel = engine::GameObject::create("panel", go->transform());
        view->panel = engine::Ref<engine::GameObject>(panel);
        view->textContainer = engine::Ref<engine::Transform>(panel->transform());
        for (int i = 0; i < 4; ++i)
            view->_btnFilterChange.push_back(engine::Ref<engine::Button>(
                engine::GameObject::create("filter", go->transform())->addComponent<engine::Button>()));
        go->setActive(true);
        return view;
    }
    // Gives the visible rows from top to bottom. Inactive children are skipped, because a pooled
    // row that is hidden can remain in the container with its old text.
    static std::vector<std::string> shown(const PersistantDebugConsoleView& view) {
        std::vector<std::string> out;
        for (int i = 0; i < view.textContainer->childCount(); ++i) {
            auto* child = view.textContainer->getChild(i)->gameObject();
            if (child->activeSelf())
                out.push_back(child->getComponent<engine::Text>()->getText());
        }
        return out;
    }
};

TEST_F(CustomDebugTest, TheCaptureKeepsTheNewestThousandLines) {
    EXPECT_EQ(CustomDebug::GetEntireContents(), "");
    for (int i = 1; i <= 1001; ++i)
        CustomDebug::Log("line " + std::to_string(i));
    EXPECT_EQ(CustomDebug::ConsoleContents().size(), CustomDebug::MAX_TEXT_LINES);
    EXPECT_EQ(CustomDebug::GetEntireContents().rfind("\nline 2\nline 3", 0), 0u);
    CustomDebug::Clear();
    EXPECT_EQ(CustomDebug::GetEntireContents(), "");
}

TEST_F(CustomDebugTest, WriteLineLogsTwiceAndCapturesOnceWithoutAConsole) {
    engine::LogCapture log;
    DebugConsoleView::writeLine("saved");
    // The first entry carries the prefix of the capture and the second is the plain line. Only one
    // of the two may reach the capture, which is checked further down.
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message, "CustomDebug:: saved");
    EXPECT_EQ(log.entries()[1].message, "saved");
    for (const engine::LogEntry& entry : log.entries())
        EXPECT_EQ(entry.level, engine::LogLevel::Debug)
            << entry.message << ": developers' lines, not the player's";
    ASSERT_EQ(CustomDebug::ConsoleContents().size(), 1u);
    EXPECT_EQ(CustomDebug::ConsoleContents()[0].priority, LogPriority::Notify);
    DebugConsoleView::kill();
    engine::LogCapture engineOnly;
    engine::Log::warning("an engine line");
    EXPECT_EQ(CustomDebug::ConsoleContents().size(), 1u) << "only lines sent through the capture are kept";
}

TEST_F(CustomDebugTest, OutsideTheSandboxThePersistentConsoleRemovesItself) {
    // No environment is chosen here: the case relies on it not being the sandbox, and TearDown
    // sets production after each case for this reason too.
    auto* go = engine::GameObject::create("console");
    go->addComponent<PersistantDebugConsoleView>();
    frames(1);
    EXPECT_EQ(PersistantDebugConsoleView::Instance(), nullptr);
}

TEST_F(CustomDebugTest, TheFilterShowsOnlyItsPriorityInCaptureOrder) {
    auto* view = console();
    CustomDebug::Log("a");
    CustomDebug::LogWarning("b");
    CustomDebug::LogError("c");
    CustomDebug::LogWarning("d");
    // The four lines were logged while the panel was closed, so opening it has to build their rows
    // from the capture. Lines "e" and "f" arrive later, with the panel open and a filter set, and
    // must be filtered as they come in.
    view->OnToggleBtnClick();
    EXPECT_EQ(shown(*view), (std::vector<std::string>{"a", "b", "c", "d"}));
    view->OnApplyFilterBtnClick(LogPriority::Warning);
    EXPECT_EQ(shown(*view), (std::vector<std::string>{"b", "d"}));
    // The button of the active filter can't be pressed again. Buttons are indexed by priority,
    // with Warning at 2, and its neighbour at 1 must stay usable.
    EXPECT_FALSE(view->_btnFilterChange[2]->interactable);
    EXPECT_EQ(view->_btnFilterChange[2 - 1]->interactable, true);
    CustomDebug::Log("e");
    CustomDebug::LogWarning("f");
    EXPECT_EQ(shown(*view), (std::vector<std::string>{"b", "d", "f"}));
    // The last child is the row of "f", a warning. Its colour is the yellow with red 255, green
    // 235 and blue 4 out of 255, since 235 / 255 = 0.92156863 and 4 / 255 = 0.015686275.
    const auto* row = view->textContainer->getChild(view->textContainer->childCount() - 1)->gameObject();
    EXPECT_EQ(row->getComponent<engine::Text>()->color, engine::Color(1, 0.92156863f, 0.015686275f, 1));
    view->OnClearBtnClick();
    EXPECT_TRUE(shown(*view).empty());
}

TEST_F(CustomDebugTest, AnOpenConsoleReusesItsRowsPastTheCaptureLimit) {
    auto* view = console();
    view->OnToggleBtnClick();
    for (size_t i = 0; i < CustomDebug::MAX_TEXT_LINES + 50; ++i)
        CustomDebug::Log("line " + std::to_string(i));
    EXPECT_EQ(view->linePool().size(), CustomDebug::MAX_TEXT_LINES);
    const auto rows = shown(*view);
    ASSERT_EQ(rows.size(), CustomDebug::MAX_TEXT_LINES);
    EXPECT_EQ(rows.front(), "line 50");
    EXPECT_EQ(rows.back(), "line 1049");
}

TEST_F(CustomDebugTest, ChangingTheSettingClosesAnOpenPanel) {
    auto* view = console();
    view->OnToggleBtnClick();
    EXPECT_TRUE(PersistantDebugConsoleView::isConsoleViewActive());
    // Raises the event directly, without touching the stored setting, so the view can close only
    // by listening to it. The static flag and the panel object are checked separately because both
    // must change.
    CustomDebug::onDebugViewValueChanged.raise(false);
    EXPECT_FALSE(PersistantDebugConsoleView::isConsoleViewActive());
    EXPECT_FALSE(view->panel->activeSelf());
}

} // namespace
