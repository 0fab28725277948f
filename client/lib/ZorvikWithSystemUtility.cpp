/*
 * Registers a program for start at log-on by writing a desktop entry, and removes it again. Both
 * operations get the file's place from AutoRunPath, which turns down unsuitable names with an
 * empty path, so they must test for that before touching the disk.
 */
#include "client/lib/ZorvikWithSystemUtility.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Client::Lib {
namespace {

// A desktop entry's Exec argument: quoted, its reserved characters escaped
// for the quoting and once more for the entry's string value.
std::string QuoteExecArgument(const std::string& arg) {
    // A dollar sign leaves here behind two backslashes, and one backslash becomes four. A percent
    // sign is doubled because Exec uses it for field codes. Line breaks are dropped, as they would
    // end the Exec line.
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$')
            out += "\\\\" + std::string(1, c);
        else if (c == '\\')
            out += "\\\\\\\\";
        else if (c == '%')
            out += "%%";
        else if (c != '\n' && c != '\r')
            out += c;
    }
    return out + "\"";
}

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative path is ignored, as the XDG rules ask.
    if (xdg != nullptr && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

}  // namespace

std::string AutoRunPath(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return "";
    return ConfigFolder() + "/autostart/" + name + ".desktop";
}

bool AddAutoRun(const std::string& name, const std::string& command) {
    std::string path = AutoRunPath(name);
    if (path.empty()) return false;
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, opening the file fails and the
    // stream reports it at the end.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::trunc);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << name << "\n"
        << "Exec=" << QuoteExecArgument(command) << "\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // Flushing first lets a failed write of buffered text show in the result.
    out.flush();
    return bool(out);
}

bool RemoveAutoRun(const std::string& name) {
    std::string path = AutoRunPath(name);
    std::error_code ec;
    return !path.empty() && std::filesystem::remove(path, ec);
}

}  // namespace Client::Lib
