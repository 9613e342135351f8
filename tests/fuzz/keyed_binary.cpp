// The save decoder: any bytes decode or are refused; whatever decodes encodes back to the same record,
// byte for byte.
#include "engine/storage/KeyedBinary.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::KeyedBinary;
    std::string error;
    auto record = KeyedBinary::decode({data, size}, "InventorySaveData", &error);
    if (!record) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    auto bytes = KeyedBinary::encode(*record, "InventorySaveData", &error);
    FUZZ_CHECK(bytes.has_value());
    auto again = KeyedBinary::decode(*bytes, "InventorySaveData", &error);
    FUZZ_CHECK(again.has_value());
    // Compared as bytes: a NaN is never equal to itself, but it must come back as the same NaN.
    FUZZ_CHECK(KeyedBinary::encode(*again, "InventorySaveData", &error) == bytes);
    return 0;
}
