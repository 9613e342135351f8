#pragma once
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/debug/CustomDebug.h"

namespace DebugView {

// One pooled row of the console: shown rows stand at the end of the container in the order they
// were shown, hidden rows at its front.
struct DebugLine {
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::Text> text;
    bool _isEnabled = true;

    bool IsEnabled() const { return _isEnabled; }
    void ShowText(std::string_view msg, LogPriority priority);
    void Hide();
    void SetTextColor(LogPriority priority);
};

// The on-screen console of sandbox builds: survives scene loads, shows the captured lines with a
// priority filter; a toggle button (shown while the debug-console setting is on) opens it.
class PersistantDebugConsoleView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> rowTemplate;
    engine::Ref<engine::Transform> textContainer;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ScrollRect> scrollbar;
    engine::Ref<engine::Button> _togleButton;
    engine::Ref<engine::Button> _btnClear;
    std::vector<engine::Ref<engine::Button>> _btnFilterChange;

    template <class F> static void fields(F& f) {
        f("rowTemplate", &PersistantDebugConsoleView::rowTemplate);
        f("textContainer", &PersistantDebugConsoleView::textContainer);
        f("panel", &PersistantDebugConsoleView::panel);
        f("scrollbar", &PersistantDebugConsoleView::scrollbar);
        f("togleButton", &PersistantDebugConsoleView::_togleButton);
        f("btnClear", &PersistantDebugConsoleView::_btnClear);
        f("btnFilterChange", &PersistantDebugConsoleView::_btnFilterChange);
    }

    static PersistantDebugConsoleView* Instance();
    static bool isConsoleViewActive();
    // Shows the line at once when the console exists and is open; it is in the capture either way.
    static void AddLine(std::string_view text, LogPriority priority);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void UpdateText(std::string_view text, LogPriority priority);
    void ShowLine(std::string_view text, LogPriority priority);
    DebugLine& GetNewLine();
    void Refill();
    void OnToggleBtnClick();
    void UpdateConsoleButton(bool open);
    void OnApplyFilterBtnClick(LogPriority newFilter);
    void OnClearBtnClick();
    void OnViewChanged(bool state);
    void DisablePanel();

    LogPriority logFilter() const { return _logFilter; }
    const std::vector<DebugLine>& linePool() const { return _linePool; }

private:
    DebugLine& SpawnNewLine();
    void HideLines();
    engine::Routine UpdateMetrics();

    std::vector<DebugLine> _linePool;
    LogPriority _logFilter = LogPriority::None;
    bool mSubscribed = false;
};

} // namespace DebugView
