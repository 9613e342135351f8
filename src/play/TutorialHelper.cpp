/*
 * Defines the tutorial events; the launch and complete ones start with handlers that set and clear
 * the shared running flag.
 */
#include "play/TutorialHelper.h"

namespace {

void markRunning() {
    TutorialHelper::tutorialRunning = true;
}
void markDone() {
    TutorialHelper::tutorialRunning = false;
}

} // namespace

constinit Event<> TutorialHelper::OnTutorialLaunch(&markRunning);
constinit Event<> TutorialHelper::OnTutorialComplete(&markDone);
constinit Event<ColorModel::Preset> TutorialHelper::OnColorChange;
