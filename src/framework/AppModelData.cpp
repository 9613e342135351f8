/*
 * Fills the build data from a JSON document, once per engine run. The first Instance call of a run
 * passes the document's text to parse, which lays the fields it finds over the values already
 * present; later calls return the loaded object. A missing document, or one that is not a JSON
 * object, leaves the built-in values standing, while a bad field costs only that field.
 */
#include "framework/AppModelData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"

namespace {

// The sign is set aside before padding, so 7 gives "07" and -5 gives "-05". Widening to long long
// first keeps the negation of the smallest int from overflowing.
std::string twoDigits(int v) {
    std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

// Accepts the enumerator's exact name or its number, so "Sandbox" and 0 select the same value. An
// absent key counts as success and leaves out as it was; a present but unknown value returns
// false.
template <class E>
bool readEnum(const nlohmann::json& j, const char* key,
              std::initializer_list<std::pair<const char*, E>> names, E& out) {
    auto it = j.find(key);
    if (it == j.end())
        return true;
    if (it->is_string()) {
        for (auto& [name, value] : names)
            if (*it == name) {
                out = value;
                return true;
            }
    } else if (it->is_number_integer()) {
        for (auto& [name, value] : names)
            if (it->get<long long>() == static_cast<long long>(value)) {
                out = value;
                return true;
            }
    }
    return false;
}

bool readInt(const nlohmann::json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end())
        return true;
    if (!it->is_number_integer())
        return false;
    // Read in 64 bits so that 2147483648 is refused below rather than narrowed to a wrong int.
    const auto v = it->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

std::string AppVersion::ToString() const {
    return std::to_string(Major) + "." + twoDigits(Minor) + "(" + std::to_string(Build) + ")";
}

void AppModelData::Version(const AppVersion& version) {
    majorVersion = version.Major;
    minorVersion = version.Minor;
    buildNumber = version.Build;
}

bool AppModelData::parse(std::string_view text, AppModelData& out, std::string& error) {
    auto j = engine::parseDocument(text, "app data");
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    AppModelData read = out;
    std::string bad;
    auto note = [&](bool ok, const char* field) {
        if (!ok)
            bad += bad.empty() ? field : std::string(", ") + field;
    };
    note(readEnum<App>(j, "app", {{"Prismhop", App::Prismhop}}, read.app), "app");
    note(readInt(j, "majorVersion", read.majorVersion), "majorVersion");
    note(readInt(j, "minorVersion", read.minorVersion), "minorVersion");
    note(readInt(j, "buildNumber", read.buildNumber), "buildNumber");
    note(readEnum<Environment>(j, "activeEnv",
                               {{"Sandbox", Environment::Sandbox}, {"Production", Environment::Production}},
                               read.activeEnv),
         "activeEnv");
    if (auto it = j.find("branch"); it != j.end()) {
        if (it->is_string())
            read.branch = it->get<std::string>();
        else
            note(false, "branch");
    }
    out = read;
    // A bad field still ends in true, but with error filled: {"minorVersion": "15", "buildNumber":
    // 940} sets build 940, keeps minor version 14 and names minorVersion. Instance logs this as a
    // warning, not an error.
    if (!bad.empty())
        error = "fields of the wrong type kept their built-in values: " + bad;
    return true;
}

AppModelData& AppModelData::Instance() {
    // Read afresh in every run, so a run never sees values an earlier one changed.
    static engine::RunScoped<AppModelData> instance;
    // Asked before get(), because the answer decides whether this run still has to read the
    // document.
    if (instance.exists())
        return instance.get();
    AppModelData& data = instance.get();
    const std::string path(documentPath);
    if (auto text = engine::Assets::readText(path)) {
        std::string error;
        if (!parse(*text, data, error))
            engine::Log::error("AppModelData: " + path + ": " + error + "; using the built-in values");
        else if (!error.empty())
            engine::Log::warning("AppModelData: " + path + ": " + error);
    }
    return data;
}
