#pragma once
// The control's settings. The service its links talk to is the one the
// client logged in to: the client keeps that address in the registry file
// Marlune.reg of the home folder (\Software\Marlune\Host and Port), so the
// control reads it from there, and that address wins. The control's own
// file Pellix.ini names the service only where no login left one there (a
// plug-in's own test), and sets the public-address lookup:
//
//   [Service]   Host=  Port=
//   [PublicIP]  Host=  Address=  Port=80
//
// A missing file or key gives the default.

#include <string>

namespace Control {

struct CControlSettings {
    std::string ServiceHost = "127.0.0.1";
    int ServicePort = 18000;
    std::string PublicIPHost;
    std::string PublicIPAddress;
    int PublicIPPort = 80;

    // Any thread: reads <home>/Marlune.reg and <home>/Pellix.ini.
    static CControlSettings Load();
    static std::string FilePath();
    static std::string RegistryPath();
};

}  // namespace Control
