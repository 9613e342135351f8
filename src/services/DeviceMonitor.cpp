#include "services/DeviceMonitor.h"

#include "engine/core/RunScoped.h"
#include "engine/core/Time.h"

void DeviceMonitor::highFPS() {
    if (!alwaysOn)
        highFPSDeadline = engine::Time::timeSinceLevelLoad() + highFPSDelay;
}

ENGINE_RESET_EACH_RUN(DeviceMonitor) {
    DeviceMonitor::alwaysOn = false;
    DeviceMonitor::highFPSDeadline = 0.0f;
}
