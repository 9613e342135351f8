#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Version of a build: printed as "2.14(931)".
class AppVersion {
public:
    AppVersion(int major, int minor, int build) : Major(major), Minor(minor), Build(build) {}

    int Major;
    int Minor;
    int Build;

    // "{major}.{minor with at least two digits}({build})".
    std::string ToString() const;
};

// The build's identity and environment, set when a build is made and read from the data document
// "data/AppModelData.json"; the built-in values stand when the document is missing.
class AppModelData {
public:
    enum class App : int32_t { Prismhop = 0 };
    enum class Environment : int32_t { Sandbox = 0, Production = 1 };

    static constexpr std::string_view assetName = "AppModelData";
    static constexpr std::string_view assetPath = "Resources";
    static constexpr std::string_view assetExtension = ".asset";
    // Where this build keeps the document among its assets.
    static constexpr std::string_view documentPath = "data/AppModelData.json";

    App app = App::Prismhop;
    int majorVersion = 2;
    int minorVersion = 14;
    int buildNumber = 931;
    Environment activeEnv = Environment::Production;
    std::string branch = "master";

    // Loaded on the first access in each run of the engine.
    static AppModelData& Instance();

    Environment getEnvironment() const { return activeEnv; }
    void setEnvironment(Environment env) { activeEnv = env; }
    AppVersion Version() const { return {majorVersion, minorVersion, buildNumber}; }
    void Version(const AppVersion& version);

    // Reads the document's fields over the built-in values; false (with the values untouched) when
    // the text is not a build data document. Fields of the wrong type keep their built-in value.
    static bool parse(std::string_view text, AppModelData& out, std::string& error);
};
