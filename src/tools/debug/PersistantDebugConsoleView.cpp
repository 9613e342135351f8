/*
 * Shows captured log lines in a scrolling panel built from pooled rows. A logged line arrives
 * through the static AddLine, which forwards it to the single live instance only while the panel
 * is open; opening the panel or changing the filter rebuilds the rows from the capture instead.
 * The instance and the open flag are shared through linked(), so the static entry points work
 * without an object. awake must claim the instance before onEnable runs, because onEnable
 * subscribes only the claimed one.
 */
#include "tools/debug/PersistantDebugConsoleView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/ui/Image.h"
#include "framework/AppModel.h"
#include "playerdata/SettingsModel.h"

namespace DebugView {
ENGINE_REGISTER_COMPONENT(PersistantDebugConsoleView);
// Every logged line reaches the console from the moment the game loads.
const bool sinkSet = (CustomDebug::consoleSink = &PersistantDebugConsoleView::AddLine, true);

namespace {

struct Linked {
    engine::Ref<PersistantDebugConsoleView> instance;
    bool consoleViewActive = false;
};

// Built on first use, so a line logged during static initialisation, once the sink is set, finds
// it ready.
Linked& linked() {
    static engine::RunScoped<Linked> l;
    return l.get();
}

} // namespace

void DebugLine::ShowText(std::string_view msg, LogPriority priority) {
    if (text)
        text->setText(std::string(msg));
    SetTextColor(priority);
    if (go) {
        go->setActive(true);
        // Moving to the end keeps rows in the order shown, and also puts a reused oldest row back
        // as the newest.
        go->transform()->setAsLastSibling();
    }
    _isEnabled = true;
}

void DebugLine::Hide() {
    if (go)
        go->setActive(false);
    if (text)
        text->color = engine::Color(1, 1, 1, 1);
    _isEnabled = false;
    // Hidden rows gather at the front, so they never stand between shown ones.
    if (go)
        go->transform()->setAsFirstSibling();
}

void DebugLine::SetTextColor(LogPriority priority) {
    if (!text)
        return;
    switch (priority) {
    case LogPriority::None:
    case LogPriority::Notify:
        text->color = engine::Color(1, 1, 1, 1);
        break;
    case LogPriority::Warning:
        text->color = engine::Color(1, 0.92156863f, 0.015686275f, 1);
        break;
    case LogPriority::Error:
        text->color = engine::Color(1, 0, 0, 1);
        break;
    }
}

PersistantDebugConsoleView* PersistantDebugConsoleView::Instance() {
    return linked().instance.get();
}

bool PersistantDebugConsoleView::isConsoleViewActive() {
    return linked().consoleViewActive;
}

void PersistantDebugConsoleView::AddLine(std::string_view text, LogPriority priority) {
    auto* console = Instance();
    if (console && linked().consoleViewActive)
        console->UpdateText(text, priority);
}

void PersistantDebugConsoleView::awake() {
    auto& l = linked();
    // The first console outlives its scene, so loading that scene again creates a second one,
    // which removes itself here; so does any console outside the sandbox.
    if (l.instance || AppModel::ActiveEnv() != AppModel::Environment::Sandbox) {
        engine::destroy(gameObject());
        return;
    }
    l.instance = engine::Ref<PersistantDebugConsoleView>(this);
    engine::dontDestroyOnLoad(gameObject());
    l.consoleViewActive = false;
    if (panel)
        panel->setActive(false);
    startRoutine(UpdateMetrics());
    HideLines();
    UpdateConsoleButton(false);
    // A button's position in the list is the numeric value of the priority it selects, so
    // reordering the list changes what the buttons filter.
    for (size_t i = 0; i < _btnFilterChange.size(); ++i)
        if (_btnFilterChange[i])
            _btnFilterChange[i]->onClick.addListener(
                [this, i] { OnApplyFilterBtnClick(static_cast<LogPriority>(static_cast<int32_t>(i))); });
    if (_togleButton)
        _togleButton->onClick.addListener([this] { OnToggleBtnClick(); });
    if (_btnClear)
        _btnClear->onClick.addListener([this] { OnClearBtnClick(); });
}

void PersistantDebugConsoleView::onEnable() {
    // A console rejected in awake is not the instance and must not subscribe.
    if (Instance() != this)
        return;
    OnViewChanged(SettingsModel::Instance().debugConsoleEnabled);
    CustomDebug::onDebugViewValueChanged.add<&PersistantDebugConsoleView::OnViewChanged>(this);
    mSubscribed = true;
}

void PersistantDebugConsoleView::onDisable() {
    // Only an instance that subscribed has anything to remove.
    if (!mSubscribed)
        return;
    CustomDebug::onDebugViewValueChanged.remove<&PersistantDebugConsoleView::OnViewChanged>(this);
    mSubscribed = false;
}

void PersistantDebugConsoleView::onDestroy() {
    // The check keeps a rejected duplicate from clearing the live console's entry when it is
    // destroyed.
    if (Instance() == this)
        linked().instance = {};
}

void PersistantDebugConsoleView::UpdateText(std::string_view text, LogPriority priority) {
    ShowLine(text, priority);
    // The row is added either way; only the scroll, which needs a routine, waits for an active
    // object.
    if (gameObject()->activeInHierarchy())
        startRoutine(UpdateMetrics());
}

void PersistantDebugConsoleView::ShowLine(std::string_view text, LogPriority priority) {
    // The match is exact, not a threshold: with Warning chosen, Error lines are left out. None
    // lets every line through.
    if (_logFilter == LogPriority::None || _logFilter == priority)
        GetNewLine().ShowText(text, priority);
}

// Looks for a hidden row first, then for the oldest shown one at the limit, and spawns only when
// neither is found. The reference points into the vector, so use it before another row is spawned.
DebugLine& PersistantDebugConsoleView::GetNewLine() {
    for (auto& line : _linePool)
        if (!line.IsEnabled())
            return line;
    // While the panel stays open every new line needs a row; past the capture's own limit the
    // oldest shown row (the container's first, as none is hidden) is reused, so the pool stays bounded.
    if (_linePool.size() >= CustomDebug::MAX_TEXT_LINES && textContainer && textContainer->childCount() > 0) {
        // The container knows only objects, so the pool is searched for the row that owns its
        // first child.
        const auto* oldest = textContainer->getChild(0)->gameObject();
        for (auto& line : _linePool)
            if (line.go.get() == oldest)
                return line;
    }
    return SpawnNewLine();
}

DebugLine& PersistantDebugConsoleView::SpawnNewLine() {
    DebugLine line;
    if (rowTemplate) {
        auto* row = engine::instantiate(rowTemplate.get(), nullptr);
        if (textContainer)
            row->transform()->setParent(textContainer.get(), false);
        line.go = engine::Ref<engine::GameObject>(row);
        line.text = engine::Ref<engine::Text>(row->getComponentInChildren<engine::Text>(true));
    }
    // A row is pooled even without a template; its empty references make showing and hiding it
    // harmless.
    _linePool.push_back(line);
    return _linePool.back();
}

void PersistantDebugConsoleView::HideLines() {
    for (auto& line : _linePool)
        line.Hide();
}

void PersistantDebugConsoleView::Refill() {
    if (!linked().consoleViewActive)
        return;
    // Frees every row first, so the captured entries reuse the pool from an empty display and
    // nothing is shown twice.
    HideLines();
    for (const auto& entry : CustomDebug::ConsoleContents())
        ShowLine(entry.msg, entry.priority);
}

engine::Routine PersistantDebugConsoleView::UpdateMetrics() {
    // Waits until the rows added during this frame are in place before setting the scroll
    // position.
    co_await engine::endOfFrame();
    if (scrollbar)
        scrollbar->setVerticalNormalizedPosition(0.0f);
}

void PersistantDebugConsoleView::OnToggleBtnClick() {
    auto& l = linked();
    const bool wasOpen = l.consoleViewActive;
    // Must change before Refill, which returns at once while the flag is false.
    l.consoleViewActive = !wasOpen;
    if (wasOpen) {
        if (panel)
            panel->setActive(false);
    } else {
        if (panel)
            panel->setActive(true);
        // Lines logged while the panel was closed went only to the capture, so the rows are
        // rebuilt on opening.
        Refill();
        startRoutine(UpdateMetrics());
    }
    UpdateConsoleButton(l.consoleViewActive);
}

void PersistantDebugConsoleView::UpdateConsoleButton(bool open) {
    if (!_togleButton)
        return;
    if (auto* image = _togleButton->gameObject()->getComponent<engine::Image>())
        image->color = open ? engine::Color(1, 0, 0, 0.3f) : engine::Color(0, 1, 1, 0.3f);
}

void PersistantDebugConsoleView::OnApplyFilterBtnClick(LogPriority newFilter) {
    if (newFilter == _logFilter)
        return;
    _logFilter = newFilter;
    for (auto& button : _btnFilterChange)
        if (button)
            button->interactable = true;
    // The chosen button is disabled to mark the current filter; a priority with no button in the
    // list still filters.
    const auto chosen = static_cast<size_t>(newFilter);
    if (chosen < _btnFilterChange.size() && _btnFilterChange[chosen])
        _btnFilterChange[chosen]->interactable = false;
    Refill();
}

void PersistantDebugConsoleView::OnClearBtnClick() {
    CustomDebug::Clear();
    // Refill only acts on an open panel; a closed one has nothing on show.
    Refill();
}

void PersistantDebugConsoleView::OnViewChanged(bool state) {
    if (_togleButton)
        _togleButton->gameObject()->setActive(state);
    // Closes an open panel whichever way the setting changed: the toggle runs only when the flag
    // is true, so it can never open one here.
    if (linked().consoleViewActive)
        OnToggleBtnClick();
}

// Closes without toggling, so calling it on a closed panel changes nothing. Rows keep their old
// text until the next opening refills them.
void PersistantDebugConsoleView::DisablePanel() {
    linked().consoleViewActive = false;
    if (panel)
        panel->setActive(false);
    UpdateConsoleButton(false);
}

} // namespace DebugView
