#pragma once
// Reading what a program under test wrote. Any thread.

#include <string>

namespace Marlune::Test {

// The whole file as bytes; empty when it is missing or cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace Marlune::Test
