#include "server/JsonText.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <memory>

namespace server {

namespace {

// Numbers the fast parser refuses, integers past 64 bits among them, which the full parser reads as
// doubles, go to the full parser's event reader, with the depth counted as it goes.
class DepthLimit : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++mDepth <= JsonText::kMaxDepth; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --mDepth, true; }
    bool start_array(std::size_t) override { return ++mDepth <= JsonText::kMaxDepth; }
    bool end_array() override { return --mDepth, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    size_t mDepth = 0;
};

bool validWithBigIntegers(std::string_view text) {
    DepthLimit limit;
    return nlohmann::json::sax_parse(text, &limit);
}

// Capacity a thread's parser starts with, and keeps: one that grew past it for a larger text is
// dropped after use, so sixteen workers do not each hold the buffers of the largest body seen.
constexpr size_t kKeptCapacity = 1 << 20;

class Parser {
public:
    Parser() { reset(); }

    // Parses text (a byte order mark passed over, as the full parser does) and hands use whether it
    // is one JSON value of valid UTF-8 nested at most kMaxDepth deep, and the value; or, when a number
    // stopped the fast parser, to big.
    template <class Use, class Big> auto parse(std::string_view text, Use use, Big big) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        simdjson::dom::element root;
        const auto error = mParser->parse(text.data(), text.size()).get(root);
        auto result = error == simdjson::NUMBER_ERROR ? big(text) : use(error == simdjson::SUCCESS, root);
        if (mParser->capacity() > kKeptCapacity)
            reset();
        return result;
    }

private:
    void reset() {
        mParser = std::make_unique<simdjson::dom::parser>();
        if (mParser->allocate(64 * 1024, JsonText::kMaxDepth) != simdjson::SUCCESS)
            throw std::bad_alloc();
    }

    std::unique_ptr<simdjson::dom::parser> mParser;
};

// A parser is not to be shared between threads; each worker keeps its own.
Parser& parser() {
    thread_local Parser own;
    return own;
}

} // namespace

bool JsonText::valid(std::string_view text) {
    return parser().parse(
        text, [](bool valid, const simdjson::dom::element&) { return valid; }, validWithBigIntegers);
}

JsonText::Member JsonText::stringMember(std::string_view text, std::string_view key) {
    const auto big = [&](std::string_view whole) {
        Member out;
        if (!validWithBigIntegers(whole))
            return out;
        const auto doc = nlohmann::json::parse(whole);
        out.object = doc.is_object();
        const auto it = doc.find(key);
        if (out.object && it != doc.end() && it->is_string())
            out.text = it->get<std::string>();
        return out;
    };
    const auto fast = [&](bool valid, const simdjson::dom::element& root) {
        Member out;
        simdjson::dom::object object;
        if (!valid || root.get_object().get(object) != simdjson::SUCCESS)
            return out;
        out.object = true;
        for (const auto field : object) {
            if (field.key != key)
                continue;
            std::string_view value;
            if (field.value.get_string().get(value) == simdjson::SUCCESS)
                out.text = std::string(value);
            else
                out.text.reset();
        }
        return out;
    };
    return parser().parse(text, fast, big);
}

} // namespace server
