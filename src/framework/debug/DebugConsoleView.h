#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"

// A scene's debug console and the two entry points the rest of the game calls: writeLine, the
// game's debug log line, and kill, which removes the console.
class DebugConsoleView : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> textContainer;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ScrollRect> scrollbar;
    engine::Ref<engine::GameObject> rowTemplate;

    template <class F> static void fields(F& f) {
        f("textContainer", &DebugConsoleView::textContainer);
        f("panel", &DebugConsoleView::panel);
        f("scrollbar", &DebugConsoleView::scrollbar);
        f("rowTemplate", &DebugConsoleView::rowTemplate);
    }

    static DebugConsoleView* Instance();
    // Logs "CustomDebug:: " and the line at debug level, then captures the line; works with no console
    // anywhere.
    static void writeLine(std::string_view line);
    static void kill();

    void start() override;
    void onDestroy() override;

    std::string getEntireContents() const;
    void addLine(std::string_view textLine);
    void updateText(std::string_view text);
    // A load test of the console: 100 lines, one every 0.25 s.
    engine::Routine spamalot();

private:
    engine::Routine updateMetrics();
};
