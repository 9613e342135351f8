/*
 * Lists the outline on its object's interface node while it is enabled and takes it off again when
 * disabled.
 */
#include "engine/ui/Outline.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UINodes.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Outline);

void Outline::onEngineEnable() {
    UIBehaviour::onEngineEnable();
    UINodes::add(gameObject(), this, &UINode::outlines);
}

void Outline::onEngineDisable() {
    UINodes::remove(gameObject(), this, &UINode::outlines);
}

} // namespace engine
