#pragma once
// Where a test finds the programs and libraries the build made. Any thread.

#include <string>

namespace Marlune::Test {

// The folder the build puts its programs and libraries in: $MARLUNE_BIN when
// set, else the bin/ folder of the build this test program belongs to, so
// that a test program run by hand finds them as under ctest.
std::string ProgramFolder();

// ProgramFolder()/name. When there is no such file, says so on standard
// error, naming the file and the folder, so that a test that then cannot
// start or load it shows why.
std::string ProgramPath(const std::string& name);

}  // namespace Marlune::Test
