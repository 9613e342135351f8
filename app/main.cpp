#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::string scene;
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "prismhop: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v) return false;
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            if (*end != '\0' || n < 0) {
                std::fprintf(stderr, "prismhop: --frames takes a whole number\n");
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--scene") {
            const char* v = next("--scene");
            if (!v) return false;
            o.scene = v;
        } else if (a == "--help" || a == "-h") {
            std::puts("usage: prismhop [--headless] [--frames N] [--scene NAME]");
            std::exit(0);
        } else {
            std::fprintf(stderr, "prismhop: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) return 2;
    if (!options.headless) {
        engine::Log::info("the window build needs the renderer, which is not in this build yet: running headless");
        options.headless = true;
    }
    engine::Application::init({.headless = true});
    int frames = options.frames < 0 ? 600 : options.frames;
    engine::Application::runFrames(frames);
    engine::Log::info("ran " + std::to_string(frames) + " frames");
    engine::Application::shutdown();
    return 0;
}
