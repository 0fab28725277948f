// Test helpers: generated recordings shared by every test process of a build,
// private temporary folders, and what ffprobe says about a file.
#pragma once

#include "testsupport/TempFolder.h"

#include <map>
#include <string>
#include <vector>

namespace ConvexaTest {

// A recording made by streamgen with these extra arguments, generated once
// per build (concurrent test processes wait for the first one).
std::string GeneratedInput(const std::string& name, int seconds, const std::vector<std::string>& args);

// A fresh folder, removed with everything in it when the object goes.
class CTempDir {
public:
    std::string Path(const std::string& name) const { return folder_.File(name); }

private:
    Marlune::Test::TempFolder folder_{"convexa-test"};
};

// Runs a program (no shell) and returns its standard output; exit status in *status.
std::string RunProgram(const std::vector<std::string>& argv, int* status = nullptr);

// One map of ffprobe's fields per stream, in stream order.
std::vector<std::map<std::string, std::string>> ProbeStreams(const std::string& file);

std::vector<unsigned char> ReadFile(const std::string& file);
void WriteFile(const std::string& file, const std::vector<unsigned char>& bytes);

}  // namespace ConvexaTest
