/*
 * Supplies the source tree's folders from compile-time macros, each string built once on first
 * call.
 */
#include "support/SourcePaths.h"

namespace testsupport {

const std::string& fixturesFolder() {
    static const std::string folder = PRISMHOP_TEST_FIXTURES;
    return folder;
}

const std::string& sourceAssetsFolder() {
    static const std::string folder = PRISMHOP_SOURCE_ASSETS;
    return folder;
}

} // namespace testsupport
