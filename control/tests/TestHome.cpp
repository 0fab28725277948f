#include "TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace ControlTest {

TestHome::TestHome() {
    std::string pattern = (fs::temp_directory_path() / "pellix-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    setenv("MARLUNE_HOME", path_.c_str(), 1);
}

TestHome::~TestHome() {
    unsetenv("MARLUNE_HOME");
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void TestHome::CopyIn(const std::string& source, const std::string& relative) const {
    fs::path target = fs::path(path_) / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

void TestHome::WriteService(const std::string& host, int port) const {
    Write("Marlune.reg", "[HKEY_LOCAL_MACHINE\\Software\\Marlune\\Host]\n\\Software\\Marlune\\Host=\"" + host +
                             "\"\n[HKEY_LOCAL_MACHINE\\Software\\Marlune\\Port]\n\\Software\\Marlune\\Port=\"" +
                             std::to_string(port) + "\"\n");
}

void TestHome::Write(const std::string& relative, const std::string& text) const {
    fs::path target = fs::path(path_) / relative;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << text;
}

std::string TestHome::Read(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace ControlTest
