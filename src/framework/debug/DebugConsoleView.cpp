/*
 * Links the scene's console to a slot held per engine run and builds its text rows from a
 * template. writeLine hands its text to the engine log and CustomDebug and adds no row itself;
 * addLine and updateText make the rows. start sets the link and hides the panel, Instance and kill
 * work through the link, and onDestroy clears it.
 */
#include "framework/debug/DebugConsoleView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/ui/Text.h"
#include "framework/debug/CustomDebug.h"

ENGINE_REGISTER_COMPONENT(DebugConsoleView);

namespace {
engine::Ref<DebugConsoleView>& linked() {
    static engine::RunScoped<engine::Ref<DebugConsoleView>> instance;
    return instance.get();
}
} // namespace

DebugConsoleView* DebugConsoleView::Instance() {
    return linked().get();
}

void DebugConsoleView::writeLine(std::string_view line) {
    engine::Log::debug("CustomDebug:: " + std::string(line));
    CustomDebug::Log(line);
}

void DebugConsoleView::kill() {
    // With no console linked this does nothing; the link is cleared by onDestroy, not here.
    if (auto* console = Instance())
        engine::destroy(console->gameObject());
}

void DebugConsoleView::start() {
    engine::Log::info("linking DebugConsoleView");
    linked() = engine::Ref<DebugConsoleView>(this);
    startRoutine(updateMetrics());
    if (panel)
        panel->setActive(false);
}

void DebugConsoleView::onDestroy() {
    // Another console may have taken the link in its own start; the check keeps this one's
    // destruction from clearing it.
    if (Instance() == this)
        linked() = {};
}

std::string DebugConsoleView::getEntireContents() const {
    return CustomDebug::GetEntireContents();
}

void DebugConsoleView::addLine(std::string_view textLine) {
    // Without a template there is nothing to copy, so the line gets no row.
    if (!rowTemplate)
        return;
    auto* row = engine::instantiate(rowTemplate.get(), nullptr);
    if (auto* text = row->getComponentInChildren<engine::Text>(true))
        text->setText(std::string(textLine));
    if (textContainer)
        row->transform()->setParent(textContainer.get(), false);
}

void DebugConsoleView::updateText(std::string_view text) {
    addLine(text);
    if (gameObject()->activeInHierarchy())
        startRoutine(updateMetrics());
}

engine::Routine DebugConsoleView::updateMetrics() {
    // The scroll waits for the end of the frame, so rows added earlier in the same frame are
    // already in place.
    co_await engine::endOfFrame();
    if (scrollbar)
        scrollbar->setVerticalNormalizedPosition(0.0f);
}

engine::Routine DebugConsoleView::spamalot() {
    for (int i = 0; i < 100; ++i) {
        writeLine("line " + std::to_string(i));
        // 100 waits of 0.25 s make the test last about 25 s.
        co_await engine::wait(0.25f);
    }
}
