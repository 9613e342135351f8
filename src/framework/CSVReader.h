#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {
class TextAsset;
}

// Reads a comma-separated table whose first line names the columns: one map per data line.
class CSVReader {
public:
    using Row = std::map<std::string, std::string>;

    // The text asset at this path; a missing one gives no rows.
    static std::vector<Row> Read(const std::string& name);
    static std::vector<Row> Read(const engine::TextAsset* data);
    static std::vector<Row> ReadText(const std::string& text);
};
