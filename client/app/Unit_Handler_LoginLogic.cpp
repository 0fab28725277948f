/*
 * Turns one login attempt into the service call and the settings that follow from it. Empty fields
 * end the attempt before anything is changed. A changed address is stored before the login is
 * sent, so the attempt runs against the new server settings. The login options and the operator
 * are written after the service has answered 1, and the caller learns what happened, including a
 * pop-up text, from the returned outcome.
 */
#include "client/app/Unit_Handler_LoginLogic.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "zorvik/base/ErrorCodes.h"

#include <chrono>

namespace Client {

namespace {

constexpr int kWrongPassword = 1002;

// Text that is no number, zero, negative or above 0x7fffffff gives def, so the cast to int cannot
// overflow: "9300" gives 9300, "0" gives def.
int NumberOr(const std::string& text, int def) {
    auto number = Lib::ParseInteger(text);
    return number && *number > 0 && *number <= 0x7fffffff ? int(*number) : def;
}

std::string Ticks() {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

TLoginOutcome TLoginLogic::Login(TPublicInfo& info, const TLoginInput& in) {
    TLoginOutcome out;
    bool passwordGiven = in.RememberedPassword || !in.Password.empty();
    if (in.UserName.empty() || !passwordGiven) {
        out.Message = "请检查用户名，密码是否为空";
        out.Kind = 1;
        return out;
    }
    if (in.Server.empty() || in.Port.empty() || in.TimeOut.empty()) {
        out.Message = "IP，端口，超时时间不能为空";
        out.Kind = 2;
        return out;
    }
    int port = NumberOr(in.Port, info.Port());
    int timeOut = NumberOr(in.TimeOut, info.TimeOut());
    if (in.Server != info.Host() || port != info.Port() || timeOut != info.TimeOut()) {
        // Group 0 is closed while the old address is still set. ConnectionsClosed reports it even
        // when the login below fails.
        info.Pool.CloseGroup(0);
        info.SetServer(in.Server, NumberOr(in.Port, 18000), NumberOr(in.TimeOut, 5));
        info.WriteServerSettings();
        out.ConnectionsClosed = true;
    }
    TUser& user = *info.CurrentUser;
    if (user.Code != in.UserName || !in.RememberedPassword) {
        user.Code = in.UserName;
        // For a remembered password the text of the edit is not used; the user object keeps the
        // digest it already holds.
        if (!in.RememberedPassword) user.SetPassword(in.Password);
    }
    info.WriteLog("Exe", "登陆：" + Ticks());
    std::string answer;
    int result = user.Login(info, &answer);
    out.Sent = true;
    if (result == 1) {
        info.IniFile.SaveLogin(in.IsLoadUser, in.IsAutoLogin);
        info.LoggedIn = true;
        // Only a remembered login keeps the digest; otherwise nothing is kept.
        if (in.IsLoadUser)
            info.WriteUserSettings();
        else
            info.Registry.WriteUser({user.Code, ""});
        out.LoggedIn = true;
        return out;
    }
    if (result == -1) {
        out.Message = "网络连接失败";
        out.Kind = 2;
    } else if (result == kWrongPassword && answer.rfind(Zorvik::LoginWaitLead, 0) == 0) {
        // Not checked at all: too many failed logins; the service says how long to wait.
        out.Message = answer;
        out.Kind = 2;
    } else if (result >= 1001 && result <= 1004) {
        out.Message = "密码错误或连接超时";
        out.Kind = 2;
    }
    info.WriteLog("Exe", "登陆：" + Ticks());
    return out;
}

}  // namespace Client
