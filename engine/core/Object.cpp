#include "engine/core/Object.h"

namespace engine {
namespace {
int sNextInstanceId = 1;
}

Object::Object() : mLife(std::make_shared<LifeToken>()), mInstanceId(sNextInstanceId++) { mLife->object = this; }

Object::~Object() { mLife->object = nullptr; }

} // namespace engine
