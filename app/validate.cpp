// The level data command: checks every mode's controller, catalogues and level files as the game's
// mode table lists them, prints the report and fails when it found an error; or, asked to, rewrites
// the level files below a folder in place with their entries ordered by distance from the origin.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "play/GameControllerPrismhop.h"
#include "tools/editor/LevelUpdate.h"
#include "tools/validation/LevelValidationModel.h"

namespace {

const char* kUsage = "usage: prismhop-validate [MODE ...]  (modes as ClassicChallenge, GravityEndless)\n"
                     "       prismhop-validate --rewrite FOLDER [--dry-run]\n";

// Rewrites the level files below the folder, or with dryRun only names those it would reorder. Files
// it refuses are named and make it fail, and then nothing is written.
int rewrite(const std::string& folder, bool dryRun) {
    LevelUpdate update;
    update.rootDirectory = folder;
    update.dryRun = dryRun;
    update.RecurseDirectoriesAndFindLevelFiles(folder);
    if (update.levelFiles.empty()) {
        std::fprintf(stderr, "prismhop-validate: no level files below %s\n", folder.c_str());
        return 1;
    }
    const bool ok = update.Rewrite();
    size_t moved = 0, refused = 0;
    for (size_t i = 0; i < update.levelFiles.size(); ++i) {
        if (i < update.refusals.size() && !update.refusals[i].empty()) {
            ++refused;
            std::cout << "refused " << update.levelFiles[i] << ": " << update.refusals[i] << "\n";
        } else if (i < update.reordered.size() && update.reordered[i]) {
            ++moved;
            if (dryRun)
                std::cout << "would reorder " << update.levelFiles[i] << "\n";
        }
    }
    if (refused > 0)
        std::cout << "refused " << refused << " of " << update.levelFiles.size()
                  << " level files; nothing was rewritten\n";
    else if (dryRun)
        std::cout << "would reorder " << moved << " of " << update.levelFiles.size() << " level files below "
                  << folder << "; nothing was written\n";
    else
        std::cout << (ok ? "rewrote " : "could not rewrite all of ") << update.levelFiles.size()
                  << " level files below " << folder << " (" << moved << " reordered)\n";
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<AppModel::Mode> modes;
    const bool rewriting = argc > 1 && std::string(argv[1]) == "--rewrite";
    const bool dryRun = rewriting && argc == 4 && std::string(argv[3]) == "--dry-run";
    if (rewriting && argc != 3 && !dryRun) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (int i = 1; i < argc && !rewriting; ++i) {
        const auto mode = AppModel::ModeFromEnumName(argv[i]);
        if (!mode) {
            std::fprintf(stderr,
                         "usage: prismhop-validate [MODE ...]  (modes as ClassicChallenge, GravityEndless)\n"
                         "prismhop-validate: no mode \"%s\"\n",
                         argv[i]);
            return 2;
        }
        modes.push_back(*mode);
    }
    engine::GraphicsOptions g;
    g.headless = true;
    engine::Graphics::open(g);
    engine::Application::init({.headless = true});
    int code = 1;
    if (rewriting) {
        code = rewrite(argv[2], dryRun);
    } else if (engine::SceneManager::sceneExists("game")) {
        engine::SceneManager::loadScene("game");
        engine::SceneManager::processPendingLoads();
        if (auto* game = engine::findObjectOfType<GameControllerPrismhop>()) {
            std::vector<engine::GameObject*> templates;
            for (const auto& t : game->allModeControllers)
                templates.push_back(t.get());
            auto& model = LevelValidationModel::Instance();
            model.setControllers(templates);
            const bool ok = model.ValidateAll(ValidationMode::Standard,
                                              modes.empty() ? std::nullopt : std::optional(modes));
            std::cout << model.reportText();
            code = ok && model.countItemsBySeverity("error") == 0 ? 0 : 1;
        } else {
            std::fprintf(stderr, "prismhop-validate: the game scene has no game controller\n");
        }
    } else {
        std::fprintf(stderr, "prismhop-validate: the game scene is missing\n");
    }
    engine::Application::shutdown();
    engine::Graphics::close();
    return code;
}
