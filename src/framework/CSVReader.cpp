#include "framework/CSVReader.h"

#include <algorithm>

#include "engine/core/Assets.h"

namespace {

// Lines end at "\r\n", "\n\r", "\n" or "\r"; every piece counts, empty ones at either end included.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        out.emplace_back(text, start, i - start);
        const bool pair =
            i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c;
        i += pair ? 2 : 1;
        start = i;
    }
    out.emplace_back(text, start, text.size() - start);
    return out;
}

// A comma splits only when an even number of double quotes follows it to the end of the line. One pass
// (a regular expression with that look-ahead recursed once per separator and overflowed the stack).
std::vector<std::string> splitFields(const std::string& line) {
    const auto quotes = std::count(line.begin(), line.end(), '"');
    std::vector<std::string> out;
    size_t start = 0;
    long seen = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            ++seen;
        } else if (line[i] == ',' && (quotes - seen) % 2 == 0) {
            out.emplace_back(line, start, i - start);
            start = i + 1;
        }
    }
    out.emplace_back(line, start, line.size() - start);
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
    const std::vector<std::string> lines = splitLines(text);
    std::vector<Row> rows;
    if (lines.size() <= 1)
        return rows;
    const std::vector<std::string> header = splitFields(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> values = splitFields(lines[i]);
        if (values.empty() || values[0].empty())
            continue;
        Row row;
        for (size_t j = 0; j < header.size() && j < values.size(); ++j)
            row[header[j]] = clean(values[j]);
        rows.push_back(std::move(row));
    }
    return rows;
}
