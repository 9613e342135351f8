#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/ManagedUpdateController.h"
#include "services/RemoteConfigData.h"

class GameModeSelectView;

// The badge on the mode list that marks the newest mode (or the remotely highlighted one): it moves
// that tile to the fourth place and sits on it until the player has seen the list once since.
class HighlightNewMode : public engine::Behaviour, public IManagedUpdate {
public:
    static constexpr const char* HIGHLIGHT_TEXT_DEFAULT = "NEW";

    engine::Ref<engine::GameObject> modeStats;
    engine::Ref<GameModeSelectView> newModeSelectView;
    engine::Ref<engine::Text> _highlightText;

    template <class F> static void fields(F& f) {
        f("modeStats", &HighlightNewMode::modeStats);
        f("_highlightText", &HighlightNewMode::_highlightText);
    }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void ManagedUpdate() override { CheckHighlight(); }

    void CheckHighlight();
    GameModeSelectView* FindNewModeView(AppModel::Mode mode) const;
    void ProceedHighlight(AppModel::Mode mode, const std::string& suffix, const std::string& label);
    void ShowHighlight(const std::string& label);
    void ClearHighlight();
};
