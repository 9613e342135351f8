/*
 * Gives each object a rising instance id and a life token whose cleared pointer turns Refs null.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
int sNextInstanceId = 1;
}

uint64_t Object::sDestroyedCount = 0;

Object::Object() : mLife(std::make_shared<LifeToken>()), mInstanceId(sNextInstanceId++) {
    mLife->object = this;
}

Object::~Object() {
    mLife->object = nullptr;
    ++sDestroyedCount;
}

} // namespace engine
