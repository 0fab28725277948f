/*
 * Builds the control's settings in layers: the struct's defaults, then the registry file, then the
 * ini file. Load notes separately whether the registry gave a host and a valid port, and the ini
 * file may replace only the one still open, while the public-address values come from the ini file
 * alone. A file that fails to load leaves the earlier layers standing.
 */
#include "control/ControlSettings.h"

#include "platform/HomeFolder.h"
#include "platform/IniFile.h"

#include <cstdlib>

namespace Control {

namespace {

// One value the client keeps in the registry file ("" when missing).
std::string ClientValue(const Platform::IniFile& registry, const std::string& name) {
    std::string key = "\\Software\\Marlune\\" + name;
    std::string value = registry.ReadString("HKEY_LOCAL_MACHINE" + key, key, "");
    // One pair of enclosing quotes is dropped, since atoi would read "18000" with its quotes as 0.
    // The size check leaves a lone quote alone, which is front and back at once.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string CControlSettings::FilePath() { return Platform::HomePath("Pellix.ini"); }

std::string CControlSettings::RegistryPath() { return Platform::HomePath("Marlune.reg"); }

CControlSettings CControlSettings::Load() {
    CControlSettings settings;
    bool loggedInHost = false, loggedInPort = false;
    Platform::IniFile registry;
    if (registry.Load(RegistryPath())) {
        std::string host = ClientValue(registry, "Host");
        loggedInHost = !host.empty();
        if (loggedInHost) settings.ServiceHost = host;
        // atoi gives 0 for an empty or non-numeric text, so a missing port fails the range check
        // just as 70000 does.
        int port = std::atoi(ClientValue(registry, "Port").c_str());
        loggedInPort = port > 0 && port < 65536;
        if (loggedInPort) settings.ServicePort = port;
    }
    Platform::IniFile ini;
    if (!ini.Load(FilePath())) return settings;
    // The address the client logged in with wins; the file only fills in.
    if (!loggedInHost) settings.ServiceHost = ini.ReadString("Service", "Host", settings.ServiceHost);
    if (!loggedInPort) settings.ServicePort = ini.ReadInt("Service", "Port", settings.ServicePort);
    settings.PublicIPHost = ini.ReadString("PublicIP", "Host", settings.PublicIPHost);
    settings.PublicIPAddress = ini.ReadString("PublicIP", "Address", settings.PublicIPAddress);
    settings.PublicIPPort = ini.ReadInt("PublicIP", "Port", settings.PublicIPPort);
    return settings;
}

}  // namespace Control
