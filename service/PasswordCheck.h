#pragma once
// One password check of TUser.Login or TUser.ChangePwd (its old password)
// under the failed-login limit (CLoginThrottle): while the address, or the
// user there, waits after failed checks, the password is not checked at all
// and the answer says to wait, with the wrong password's code, which peers
// rely on. Every failure is counted and logged alike for both requests.
//
// Actor thread; one object a request.

#include "service/HandlerContext.h"
#include "service/LoginThrottle.h"
#include "zorvik/base/ErrorCodes.h"

#include <string>

namespace Service {

inline constexpr Zorvik::AnswerCode ErrWrongPassword{"密码错误!", "001002"};

class CPasswordCheck {
public:
    // code: the user whose password is checked.
    CPasswordCheck(CHandlerContext& h, std::string code);

    // True when the password must not be checked now; the wait is answered.
    bool MustWait();
    // A failed check (knownUser: the code names a user): counted, and
    // answered with `answer`; returns false, as the handler does.
    bool Failed(bool knownUser, const Zorvik::AnswerCode& answer);
    // A right password: the counts of the address and of the user there go.
    void Succeeded();

private:
    CHandlerContext& h_;
    const std::string code_;
    CLoginThrottle* const throttle_;  // null without the service's global object
    const CLoginThrottle::Clock::time_point now_;
};

}  // namespace Service
