// The --input script parser: any text parses or gives a line-numbered error.
#include <string>

#include "engine/input/InputScript.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = engine::InputScript::parse(std::string(fuzz::text(data, size)), "fuzz.input", error);
    FUZZ_CHECK(script.has_value() || error.rfind("fuzz.input:", 0) == 0);
    return 0;
}
