#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The persistent sign-in controller: who is signed in to the backend.
class AuthenticationController : public engine::Behaviour {
public:
    // The controller of the running game; none before it is created.
    static inline engine::Ref<AuthenticationController> instance;

    // The signed-in user's identifier; empty when nobody is signed in.
    std::string userID;
    std::string emailAddress;

    void awake() override;
    void onDestroy() override;
};
