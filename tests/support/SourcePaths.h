#pragma once

#include <string>

namespace testsupport {

// Folders of the source tree. They are compiled into one file of each test program only, so the
// rest of a test program's objects do not depend on where the tree was checked out.
const std::string& fixturesFolder();
const std::string& sourceAssetsFolder();

} // namespace testsupport
