/*
 * Works out the folder that a program's own files are found under, with the environment variable
 * ahead of the executable's location. Nothing is cached, so each call looks at the environment
 * again.
 */
#include "platform/HomeFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace Platform {
namespace {

std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

}  // namespace

std::string ExecutableFolder() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    // readlink adds no terminating zero, so the string is built from the returned length.
    std::string exe(buf.data(), static_cast<size_t>(n));
    std::string::size_type slash = exe.rfind('/');
    if (slash == std::string::npos) return "./";
    // Keeps the slash: "/opt/app/tool" gives "/opt/app/".
    return exe.substr(0, slash + 1);
}

std::string HomeFolder() {
    const char* home = std::getenv("MARLUNE_HOME");
    if (home != nullptr && *home != '\0') return WithTrailingSlash(home);
    return ExecutableFolder();
}

std::string HomePath(const std::string& relative) { return HomeFolder() + relative; }

}  // namespace Platform
