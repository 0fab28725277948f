/*
 * Points MARLUNE_HOME at a temporary folder and fills that folder with the files a test needs. The
 * variable belongs to the whole process, so only one home should live at a time. Paths given to
 * the helpers are relative to the folder.
 */
#include "TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace ControlTest {

TestHome::TestHome() { setenv("MARLUNE_HOME", Path().c_str(), 1); }

// Runs before folder_ is destroyed, so the variable is gone before the folder.
TestHome::~TestHome() { unsetenv("MARLUNE_HOME"); }

void TestHome::CopyIn(const std::string& source, const std::string& relative) const {
    fs::path target = fs::path(Path()) / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

void TestHome::WriteService(const std::string& host, int port) const {
    Write("Marlune.reg", "[HKEY_LOCAL_MACHINE\\Software\\Marlune\\Host]\n\\Software\\Marlune\\Host=\"" + host +
                             "\"\n[HKEY_LOCAL_MACHINE\\Software\\Marlune\\Port]\n\\Software\\Marlune\\Port=\"" +
                             std::to_string(port) + "\"\n");
}

void TestHome::Write(const std::string& relative, const std::string& text) const {
    fs::path target = fs::path(Path()) / relative;
    fs::create_directories(target.parent_path());
    // The temporary stream closes at the end of the statement, so the text can be read back at
    // once.
    std::ofstream(target, std::ios::binary) << text;
}

std::string TestHome::Read(const std::string& relative) const {
    std::ifstream in(fs::path(Path()) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace ControlTest
