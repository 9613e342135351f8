#include "services/RemoteConfigUIController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "services/RemoteConfigData.h"

ENGINE_REGISTER_COMPONENT(RemoteConfigUIController);

void RemoteConfigUIController::ApplyChanges() {
    const std::string& label = RemoteConfigData::Instance().gameModesBtn;
    // An empty remote label would leave a blank button; the scene's own stays then.
    if (_homeGameModesBtn && _gameModesBtnTxt && !label.empty())
        _gameModesBtnTxt->text = label;
}
