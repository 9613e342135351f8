#include "services/DeviceMonitor.h"

#include "engine/core/Time.h"

void DeviceMonitor::highFPS() {
    if (!alwaysOn)
        highFPSDeadline = engine::Time::timeSinceLevelLoad() + highFPSDelay;
}
