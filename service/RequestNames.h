#pragma once
// The vocabulary of the service's protocol: every request name (FunNo) it
// answers and who may send it.

#include <span>
#include <string_view>

namespace Service {

// Who may send a request:
//   Open          anyone (the login and a server program's registration);
//   User          a peer address with a user session; a UCode in the
//                 request must be a user with a session at that address;
//   Administrator as User, and that user is an administrator or holds the
//                 global right named beside the request;
//   Server        a loopback address, a registered server program's
//                 address, or a peer with a user session.
enum class AccessClass { Open, User, Administrator, Server };

// Global rights of a user: flag k of Employee.CompetenceString.
enum class GlobalRight : int {
    None = -1,
    Logs = 4,          // event management: the log pages
    ServerConfig = 6,  // server configuration: the server-program pages
    UserConfig = 9,    // user configuration
    Tools = 11,        // whole-system tools
};

struct RequestName {
    std::string_view Name;
    AccessClass Access;
    GlobalRight Right;
};

// The 103 names in registration order. Any thread.
std::span<const RequestName> RequestNames();
// Exact, case-sensitive lookup; null when the name is not one of them.
const RequestName* FindRequestName(std::string_view name);
const char* AccessClassName(AccessClass access);

}  // namespace Service
