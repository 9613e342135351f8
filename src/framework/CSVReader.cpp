#include "framework/CSVReader.h"

#include <algorithm>
#include <regex>

#include "engine/core/Assets.h"

namespace {

// A comma splits only when an even number of double quotes follows it to the end of the line.
const std::regex& fieldSplit() {
    static const std::regex re(",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))");
    return re;
}

// Every piece between matches, empty ones at either end included.
std::vector<std::string> split(const std::string& text, const std::regex& re) {
    std::vector<std::string> out;
    auto begin = text.cbegin();
    std::smatch m;
    while (std::regex_search(begin, text.cend(), m, re)) {
        out.emplace_back(begin, m[0].first);
        begin = m[0].second;
    }
    out.emplace_back(begin, text.cend());
    return out;
}

std::string clean(std::string field) {
    const auto first = field.find_first_not_of('"');
    if (first == std::string::npos)
        return {};
    field = field.substr(first, field.find_last_not_of('"') - first + 1);
    field.erase(std::remove(field.begin(), field.end(), '\\'), field.end());
    return field;
}

} // namespace

std::vector<CSVReader::Row> CSVReader::Read(const std::string& name) {
    auto asset = engine::Assets::load<engine::TextAsset>(name);
    return Read(asset.get());
}

std::vector<CSVReader::Row> CSVReader::Read(const engine::TextAsset* data) {
    if (!data)
        return {};
    return ReadText(data->text());
}

std::vector<CSVReader::Row> CSVReader::ReadText(const std::string& text) {
    static const std::regex lineSplit("\r\n|\n\r|\n|\r");
    const std::vector<std::string> lines = split(text, lineSplit);
    std::vector<Row> rows;
    if (lines.size() <= 1)
        return rows;
    const std::vector<std::string> header = split(lines[0], fieldSplit());
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> values = split(lines[i], fieldSplit());
        if (values.empty() || values[0].empty())
            continue;
        Row row;
        for (size_t j = 0; j < header.size() && j < values.size(); ++j)
            row[header[j]] = clean(values[j]);
        rows.push_back(std::move(row));
    }
    return rows;
}
