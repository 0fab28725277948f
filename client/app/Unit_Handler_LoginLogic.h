#pragma once
// What the login dialog does when the operator logs in, without the window:
// checks the fields, takes a changed service address (closing the pooled
// connections), sends the login and, on success, saves the login options
// and remembers the operator (the password only as its digest).
//
// GUI thread.

#include <string>

namespace Client {

class TPublicInfo;

struct TLoginInput {
    std::string UserName;
    std::string Password;
    // The password edit still shows the remembered password (not typed anew).
    bool RememberedPassword = false;
    std::string Server;
    std::string Port;
    std::string TimeOut;
    bool IsLoadUser = false;
    bool IsAutoLogin = false;
};

struct TLoginOutcome {
    bool LoggedIn = false;
    // The pop-up to show (kind 1 warning, 2 error); empty text: none.
    std::string Message;
    int Kind = 0;
    bool ConnectionsClosed = false;
    bool Sent = false;
};

class TLoginLogic {
public:
    static TLoginOutcome Login(TPublicInfo& info, const TLoginInput& input);
};

}  // namespace Client
