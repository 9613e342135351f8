/*
 * Registers the panel, whose behaviour and fields come from AlertDialog.
 */
#include "framework/SlidingAlertPanel.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SlidingAlertPanel);
