/*
 * Blends each unscaled frame time into a running value and prints it; the setting is read once, in
 * start, which may switch the whole object off.
 */
#include "tools/debug/FPSDisplay.h"

#include <cstdio>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(FPSDisplay);

void FPSDisplay::start() {
    if (onlyWithFpsSetting && !SettingsModel::Instance().showFpsCounter)
        gameObject()->setActive(false);
}

void FPSDisplay::update() {
    // Moves a tenth of the way to the new value: from 0, steady 20 ms frames give 2.0, then 3.8
    // ms.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    if (auto* text = getComponent<engine::Text>())
        text->text = label(deltaTime);
}

std::string FPSDisplay::label(float delta) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(delta) * 1000.0,
                  delta > 0.0f ? 1.0 / static_cast<double>(delta) : 0.0);
    return text;
}
