// Linked into every test program (not into the benchmarks, which have no
// gtest): with MARLUNE_KEEP_TEST_DIRS set to anything but "" or "0", the
// temporary folders of a test that failed stay for a look afterwards.

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

bool KeepRequested() {
    const char* value = std::getenv("MARLUNE_KEEP_TEST_DIRS");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// A folder goes with its fixture or test body, while the test it belongs to
// is still the current one.
bool CurrentTestFailed() { return ::testing::Test::HasFailure(); }

[[maybe_unused]] const bool installed = [] {
    if (KeepRequested()) Marlune::Test::TempFolder::SetKeepWhen(&CurrentTestFailed);
    return true;
}();

}  // namespace
