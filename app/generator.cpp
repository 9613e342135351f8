// The level generator's command: builds the generator's model of one mode from its obstacle templates
// and shipped level files and prints its obstacle table and level similarity report, or generates new
// levels for it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "tools/generator/DataPreProcessingManager.h"
#include "tools/generator/Generator.h"
#include "tools/generator/GeneratorReport.h"
#include "tools/generator/ModeRegistry.h"

namespace {

using namespace ProceduralGeneration;

// Printed after the reason when parse refuses the arguments, and alone on stdout for --help. The
// defaults it quotes are set elsewhere: the rubric-only --compute in Options, the output folder in
// main. A change there needs a change here.
const char* kUsage =
    "usage: prismhop-generator MODE [--write-levels FOLDER] [--save-clusters]\n"
    "       prismhop-generator MODE --generate FROM[:TO] --count N [--out FOLDER] [--easing NAME]\n"
    "                          [--sampling NAME] [--start-offset X] [--end-offset X]\n"
    "  MODE                   a mode of the generator scene (Classic, Star, Escape, ...)\n"
    "  --write-levels FOLDER  write every level read back as a level file under FOLDER\n"
    "  --save-clusters        write the obstacle groups as cluster files into\n"
    "                         \"ML/Cluster Data/MODE/Read/\" of the working folder (made when missing),\n"
    "                         where --prepare-data reads them\n"
    "  --generate FROM[:TO]   make N new levels of each difficulty from FROM to TO (Easy, Medium, Hard,\n"
    "                         Expert, Insane, Imaginary) and write them under FOLDER (by default the\n"
    "                         mode's generated-levels folder)\n"
    "  --easing NAME          Linear (the default), SineEaseIn, SineEaseInOut, QuadraticEaseIn, ...\n"
    "  --sampling NAME        EasingCurve (the default) or RealWorld\n"
    "       prismhop-generator MODE --prepare-data [--compute SETS] [--save SETS]\n"
    "  --prepare-data         build the learning data: the scaling rubric, the obstacles' feature\n"
    "                         vectors, the centroids and the clusters, under \"ML/\" of the working\n"
    "                         folder, and print how tight each cluster is\n"
    "  --compute SETS         compute these sets from the mode (rubric,features,centroids,clusters);\n"
    "                         the others are read from their files (by default only the rubric is\n"
    "                         computed)\n"
    "  --save SETS            write these sets to their files (rubric,centroids,clusters)\n";

// Closes the engine in order, the application before the graphics, and hands the code back so that
// main can write return finish(n). The returns in main after Application::init go through it; the
// earlier ones leave before anything has been opened.
int finish(int code) {
    engine::Application::shutdown();
    engine::Graphics::close();
    return code;
}

// Matches the text against difficultyText for the values from 0 up to kDifficultyCount, so the
// enum has to be contiguous from 0. The match is exact, letter case included, and an unmatched
// text gives nullopt.
std::optional<Difficulty> difficultyFrom(const std::string& text) {
    for (int d = 0; d < kDifficultyCount; ++d)
        if (text == difficultyText(static_cast<Difficulty>(d)))
            return static_cast<Difficulty>(d);
    return std::nullopt;
}

std::optional<DifficultyEasing> easingFrom(const std::string& text) {
    // The index of a name is cast straight to DifficultyEasing, so this list has to keep the order
    // of that enum, and the loop bound of 7 has to follow the length of the list.
    const char* names[] = {"Linear",      "SineEaseIn",    "SineEaseInOut",    "QuadraticEaseIn",
                           "CubicEaseIn", "QuarticEaseIn", "ExponentialEaseIn"};
    for (int i = 0; i < 7; ++i)
        if (text == names[i])
            return static_cast<DifficultyEasing>(i);
    return std::nullopt;
}

// Reads the text as one number, leaving range checks to the callers.
std::optional<float> numberFrom(const std::string& text) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // An end that has not moved means no number was found, as with an empty text; a character left
    // over means trailing text. So "12" gives 12, while "12x" is refused.
    if (end == text.c_str() || *end != '\0')
        return std::nullopt;
    return v;
}

// Splits at commas and drops empty items: "rubric,,clusters" gives two items and an empty text
// gives none. Spaces are kept as part of an item, so "rubric, clusters" has a second item that
// matches no set name.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    // The added comma closes the last item, which would otherwise stay in item and be lost.
    for (char c : text + ",") {
        if (c != ',') {
            item += c;
        } else if (!item.empty()) {
            out.push_back(item);
            item.clear();
        }
    }
    return out;
}

bool listed(const std::vector<std::string>& list, const char* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// An empty string means that the option was not given. parse fills all of this but model.gameMode,
// which main sets once the mode's name has been looked up.
struct Options {
    std::string mode, writeFolder, out, generate;
    bool saveClusters = false;
    bool prepareData = false;
    // These are the sets in force without --compute and --save. Giving either option replaces its
    // list rather than adding to it, so --compute clusters no longer computes the rubric.
    std::vector<std::string> compute = {"rubric"}, save;
    UI::UIModel model;
};

// Walks the arguments once, filling the options, then checks what depends on several of them. On
// the first problem it prints the reason and the usage and returns false, leaving the options
// partly filled.
bool parse(int argc, char** argv, Options& o) {
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "prismhop-generator: %s\n%s", why.c_str(), kUsage);
        return false;
    };
    bool countGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends up at
        // the unknown argument message.
        const bool hasValue = i + 1 < argc;
        // Steps i onto the value, so a branch may call this once; afterwards argv[i] is the value,
        // while a still holds the option's name. The messages below rely on both.
        auto value = [&]() { return std::string(argv[++i]); };
        if (a == "--write-levels" && hasValue) {
            o.writeFolder = value();
        } else if (a == "--save-clusters") {
            o.saveClusters = true;
        } else if (a == "--generate" && hasValue) {
            o.generate = value();
            // Without a colon the position is npos, so substr takes the whole text and the end
            // equals the start: Easy means Easy to Easy. Easy:Hard splits at position 4 into Easy
            // and Hard.
            const auto colon = o.generate.find(':');
            const auto from = difficultyFrom(o.generate.substr(0, colon));
            const auto to = colon == std::string::npos ? from : difficultyFrom(o.generate.substr(colon + 1));
            if (!from || !to)
                return fail("--generate takes difficulties such as Easy or Easy:Hard");
            o.model.startDifficulty = *from;
            o.model.endDifficulty = *to;
        } else if (a == "--count" && hasValue) {
            // The number is read as a float and compared with itself cut to an int: 2.5 becomes 2,
            // differs and is refused. The upper limit of 1000 is well within what a float holds
            // exactly.
            const auto n = numberFrom(value());
            if (!n || *n < 1 || *n > 1000 || *n != static_cast<float>(static_cast<int>(*n)))
                return fail("--count takes a whole number from 1 to 1000");
            o.model.levelCount = static_cast<int>(*n);
            countGiven = true;
        } else if (a == "--out" && hasValue) {
            o.out = value();
        } else if (a == "--easing" && hasValue) {
            const auto e = easingFrom(value());
            if (!e)
                return fail("no easing " + std::string(argv[i]));
            o.model.difficultyEasing = *e;
        } else if (a == "--sampling" && hasValue) {
            const std::string s = value();
            if (s != "EasingCurve" && s != "RealWorld")
                return fail("--sampling takes EasingCurve or RealWorld");
            o.model.dataSampling = s == "RealWorld" ? DataSampling::RealWorld : DataSampling::EasingCurve;
        } else if ((a == "--start-offset" || a == "--end-offset") && hasValue) {
            const auto x = numberFrom(value());
            if (!x || *x < 0.0f || *x > 2.0f)
                return fail(a + " takes a number from 0 to 2");
            (a == "--start-offset" ? o.model.startDifficultyOffset : o.model.endDifficultyOffset) = *x;
        } else if (a == "--prepare-data") {
            o.prepareData = true;
        } else if ((a == "--compute" || a == "--save") && hasValue) {
            // Both options share this branch and differ in the names they take: features can be
            // computed but not saved.
            const bool computing = a == "--compute";
            auto& sets = computing ? o.compute : o.save;
            sets = splitList(value());
            for (const auto& set : sets)
                if ((set != "rubric" && set != "centroids" && set != "clusters" &&
                     (!computing || set != "features")))
                    return fail(
                        a + " takes a list of " +
                        (computing ? "rubric,features,centroids,clusters" : "rubric,centroids,clusters"));
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            // Leaves the program from inside the parser, which is possible because the engine has
            // not been opened yet.
            std::exit(0);
        } else if (o.mode.empty() && a[0] != '-') {
            // The first argument without a leading dash is the mode, wherever it stands; a second
            // one is reported as unknown.
            o.mode = a;
        } else {
            return fail("unknown argument " + a);
        }
    }
    if (o.mode.empty())
        return fail("name a mode");
    // Checked after the loop because --count may come before or after --generate.
    if (!o.generate.empty() && !countGiven)
        return fail("--generate needs --count");
    return true;
}

} // namespace

// Does one of three jobs, in this order of precedence: preparing the learning data, generating
// levels, or printing the report. Exit status 2 stands for bad arguments or an unknown mode and 1
// for a job that did not succeed.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options))
        return 2;
    const auto modeName = modeNameFromText(options.mode);
    if (!modeName) {
        std::fprintf(stderr, "prismhop-generator: the generator knows no mode \"%s\"\n",
                     options.mode.c_str());
        return 2;
    }
    options.model.gameMode = *modeName;

    engine::GraphicsOptions g;
    g.headless = true;
    engine::Graphics::open(g);
    engine::Application::init({.headless = true});
    if (!engine::SceneManager::sceneExists("generator")) {
        std::fprintf(stderr,
                     "prismhop-generator: the generator scene (assets/scenes/generator.json) is missing\n");
        return finish(1);
    }
    // The lookups below search for objects of the generator scene, so the pending load is carried
    // out and one frame is run before the first of them.
    engine::SceneManager::loadScene("generator");
    engine::SceneManager::processPendingLoads();
    engine::Application::runFrames(1);
    auto* registry = engine::findObjectOfType<Registries::ModeRegistry>();
    // A scene without a registry and a registry without this mode both end as nullopt and share
    // the message below.
    const auto mode = registry ? registry->getMode(*modeName) : std::nullopt;
    if (!mode) {
        std::fprintf(stderr, "prismhop-generator: the generator scene lists no mode %s\n",
                     options.mode.c_str());
        return finish(2);
    }

    if (options.prepareData) {
        auto* manager = engine::findObjectOfType<DataPreProcessingManager>();
        if (!manager) {
            std::fprintf(stderr, "prismhop-generator: the generator scene has no learning-data manager\n");
            return finish(1);
        }
        manager->gameMode = *modeName;
        // Despite their names, these four flags are set for the sets to be computed from the mode;
        // a set left false is read from its file. They have to be set before Bootstrap, which does
        // the work.
        manager->isUsingMockMinMaxScaling = listed(options.compute, "rubric");
        manager->isUsingMockObstacleFeatureRegistry = listed(options.compute, "features");
        manager->isUsingMockCentroidRegistry = listed(options.compute, "centroids");
        manager->isUsingMockClusterRegistry = listed(options.compute, "clusters");
        manager->saveMinMaxScaleRubric = listed(options.save, "rubric");
        manager->saveCentroids = listed(options.save, "centroids");
        manager->saveClusters = listed(options.save, "clusters");
        if (!manager->Bootstrap())
            return finish(1);
        std::cout << manager->allClusters.size() << " clusters, " << manager->allCentroids.size()
                  << " centroids of " << manager->allObstacles.size() << " obstacles\n";
        for (size_t c = 0; c < manager->DataOutput.size(); ++c)
            std::cout << "cluster " << c << ": mean distance to its centroid "
                      << manager->DataOutput[c].meanDistanceToCentroid << ", to the centroids "
                      << manager->DataOutput[c].meanDistanceBetweenCentroids << "\n";
        return finish(0);
    }

    if (!options.generate.empty()) {
        Generator* generator = Generator::Singleton.get();
        // The report of the model and its refusals follows only a successful Bootstrap; otherwise
        // the command ends with status 1.
        if (!generator || !generator->Bootstrap(options.model))
            return finish(1);
        const std::string folder =
            options.out.empty() ? generator->selectedMode.levelWriteDirectory : options.out;
        const int written = generator->CreateLevels(folder);
        std::cout << "accuracy of the weights " << generator->exposedEstimationAccuracy << "%; wrote "
                  << written << " levels under " << folder << "\n";
        for (const auto& refused : generator->refusedLevels)
            std::cout << "refused " << refused.key << ": " << refused.reason << "\n";
        // Both ends of the range count, hence the 1 added: Easy:Hard covers three difficulties, so
        // with --count 5 it asks for 15 levels.
        const int asked = (static_cast<int>(options.model.endDifficulty) -
                           static_cast<int>(options.model.startDifficulty) + 1) *
                          options.model.levelCount;
        if (!generator->refusedLevels.empty())
            std::fprintf(stderr, "prismhop-generator: %zu of %d levels were refused\n",
                         generator->refusedLevels.size(), asked);
        // Success needs the full number written and no refusals, so a script can rely on status 0
        // for a complete set.
        return finish(written == asked && generator->refusedLevels.empty() ? 0 : 1);
    }

    GeneratorReport report(*mode);
    // Builds the model that the three printouts and the two optional exports below draw on, so it
    // comes first.
    report.build();
    report.printObstacleTable(std::cout);
    std::cout << "\n";
    report.printSimilarityReport(std::cout);
    std::cout << "\n";
    report.printClusters(std::cout);
    if (options.saveClusters)
        report.obstacleController->SaveKMeansData(true);
    if (!options.writeFolder.empty()) {
        const int written = report.writeLevels(options.writeFolder);
        // A negative result marks a failed write; any other result is the number of files written.
        if (written < 0) {
            std::fprintf(stderr, "prismhop-generator: the levels could not all be written under %s\n",
                         options.writeFolder.c_str());
            return finish(1);
        }
        std::cout << "wrote " << written << " level files under " << options.writeFolder << "\n";
    }
    return finish(0);
}
