#pragma once
// The control's settings file Pellix.ini in the home folder. A missing file
// or key gives the default.
//
//   [Service]   Host=127.0.0.1  Port=18000   the service the links talk to
//   [PublicIP]  Host=  Address=  Port=80     the public-address lookup

#include <string>

namespace Control {

struct CControlSettings {
    std::string ServiceHost = "127.0.0.1";
    int ServicePort = 18000;
    std::string PublicIPHost;
    std::string PublicIPAddress;
    int PublicIPPort = 80;

    // Any thread: reads <home>/Pellix.ini.
    static CControlSettings Load();
    static std::string FilePath();
};

}  // namespace Control
