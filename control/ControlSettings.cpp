#include "control/ControlSettings.h"

#include "platform/HomeFolder.h"
#include "platform/IniFile.h"

namespace Control {

std::string CControlSettings::FilePath() { return Platform::HomePath("Pellix.ini"); }

CControlSettings CControlSettings::Load() {
    CControlSettings settings;
    Platform::IniFile ini;
    if (!ini.Load(FilePath())) return settings;
    settings.ServiceHost = ini.ReadString("Service", "Host", settings.ServiceHost);
    settings.ServicePort = ini.ReadInt("Service", "Port", settings.ServicePort);
    settings.PublicIPHost = ini.ReadString("PublicIP", "Host", settings.PublicIPHost);
    settings.PublicIPAddress = ini.ReadString("PublicIP", "Address", settings.PublicIPAddress);
    settings.PublicIPPort = ini.ReadInt("PublicIP", "Port", settings.PublicIPPort);
    return settings;
}

}  // namespace Control
