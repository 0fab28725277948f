#pragma once
// Reading files a test or the program under test wrote. Any thread.

#include <string>

namespace Marlune::Test {

// The bytes of the file at path; empty when it is missing or unreadable.
std::string ReadWholeFile(const std::string& path);

}  // namespace Marlune::Test
