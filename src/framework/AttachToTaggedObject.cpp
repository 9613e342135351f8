/*
 * Reparents its transform once, at start; when no object carries the tag, the parent stays
 * unchanged.
 */
#include "framework/AttachToTaggedObject.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AttachToTaggedObject);

void AttachToTaggedObject::start() {
    if (engine::GameObject* target = engine::GameObject::findWithTag(targetTag))
        transform()->setParent(target->transform(), keepStartPosition);
}
