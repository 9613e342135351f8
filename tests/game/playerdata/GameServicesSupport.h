#pragma once
// Helpers of the tests that reach the game services through their local stand-in.
#include <string>
#include <vector>

#include "engine/backend/LocalGameServices.h"
#include "engine/backend/Services.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "playerdata/GameServicesModel.h"

namespace testsupport {

inline engine::backend::LocalGameServices& localGameServices() {
    return engine::backend::Services::localGameServices();
}

// Signs in through the stand-in and lets its answer (and the first sign-in's work) arrive.
inline void signInToGameServices() {
    GameServicesModel::Instance().signIn();
    engine::Application::runFrames(2);
}

// The ids of every request of one kind the stand-in was asked, in order.
inline std::vector<std::string> askedIds(engine::backend::LocalGameServices::Request request) {
    std::vector<std::string> out;
    for (const auto& r : localGameServices().recordsOf(request))
        out.push_back(r.id);
    return out;
}

// Lines of any level that hold the text.
inline int linesContaining(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& e : log.entries())
        if (e.message.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace testsupport
