/*
 * Makes the data-only component known to the engine's component registry.
 */
#include "items/RacerBall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

ENGINE_REGISTER_COMPONENT(RacerBall);
