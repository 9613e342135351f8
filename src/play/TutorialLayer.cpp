/*
 * Searches by tag on each call, so no layer pointer is cached.
 */
#include "play/TutorialLayer.h"

engine::GameObject* tutorialLayer(engine::GameObject* fallback) {
    if (engine::GameObject* layer = engine::GameObject::findWithTag("Tutorial Layer"))
        return layer;
    return fallback;
}
