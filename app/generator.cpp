// The level generator's command: builds the generator's model of one mode from its obstacle templates
// and shipped level files and prints its obstacle table and level similarity report.
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "tools/generator/GeneratorReport.h"
#include "tools/generator/ModeRegistry.h"

namespace {

const char* kUsage =
    "usage: prismhop-generator MODE [--write-levels FOLDER] [--save-clusters]\n"
    "  MODE                   a mode of the generator scene (Classic, Star, Escape, ...)\n"
    "  --write-levels FOLDER  write every level read back as a level file under FOLDER\n"
    "  --save-clusters        write the obstacle groups as cluster files, into\n"
    "                         \"Assets/Scripts/ML/Cluster Data/MODE/Read/\" where that folder exists\n";

int finish(int code) {
    engine::Application::shutdown();
    engine::Graphics::close();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    std::string modeText, writeFolder;
    bool saveClusters = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--write-levels" && i + 1 < argc) {
            writeFolder = argv[++i];
        } else if (a == "--save-clusters") {
            saveClusters = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (modeText.empty() && a[0] != '-') {
            modeText = a;
        } else {
            std::fprintf(stderr, "prismhop-generator: unknown argument %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (modeText.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto modeName = ProceduralGeneration::modeNameFromText(modeText);
    if (!modeName) {
        std::fprintf(stderr, "prismhop-generator: the generator knows no mode \"%s\"\n", modeText.c_str());
        return 2;
    }

    engine::GraphicsOptions g;
    g.headless = true;
    engine::Graphics::open(g);
    engine::Application::init({.headless = true});
    if (!engine::SceneManager::sceneExists("generator")) {
        std::fprintf(stderr,
                     "prismhop-generator: the generator scene (assets/scenes/generator.json) is missing\n");
        return finish(1);
    }
    engine::SceneManager::loadScene("generator");
    engine::SceneManager::processPendingLoads();
    auto* registry = engine::findObjectOfType<ProceduralGeneration::Registries::ModeRegistry>();
    const auto mode = registry ? registry->getMode(*modeName) : std::nullopt;
    if (!mode) {
        std::fprintf(stderr, "prismhop-generator: the generator scene lists no mode %s\n", modeText.c_str());
        return finish(2);
    }
    GeneratorReport report(*mode);
    report.build();
    report.printObstacleTable(std::cout);
    std::cout << "\n";
    report.printSimilarityReport(std::cout);
    std::cout << "\n";
    report.printClusters(std::cout);
    if (saveClusters)
        report.obstacleController->SaveKMeansData();
    if (!writeFolder.empty()) {
        const int written = report.writeLevels(writeFolder);
        if (written < 0) {
            std::fprintf(stderr, "prismhop-generator: the levels could not all be written under %s\n",
                         writeFolder.c_str());
            return finish(1);
        }
        std::cout << "wrote " << written << " level files under " << writeFolder << "\n";
    }
    return finish(0);
}
