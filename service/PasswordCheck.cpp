/*
 * Ties one request's password check to the shared throttle. MustWait comes before the password is
 * compared, then Failed or Succeeded reports the outcome. The time is read once, in the
 * constructor, so the wait asked about and the failure counted use the same moment.
 */
#include "service/PasswordCheck.h"

#include "service/PublicInfo.h"
#include "service/ServiceLog.h"

#include <utility>

namespace Service {

namespace {

// Null when no PublicInfo lives; checks then run without any wait or count.
CLoginThrottle* Throttle() {
    PublicInfo* info = PublicInfo::Instance();
    return info != nullptr ? &info->LoginThrottle() : nullptr;
}

}  // namespace

CPasswordCheck::CPasswordCheck(CHandlerContext& h, std::string code)
    : h_(h), code_(std::move(code)), throttle_(Throttle()), now_(CLoginThrottle::Clock::now()) {}

bool CPasswordCheck::MustWait() {
    const auto wait =
        throttle_ != nullptr ? throttle_->Wait(h_.PeerAddress(), code_, now_) : std::chrono::milliseconds(0);
    if (wait.count() == 0) return false;
    WriteLog("Login", "login of " + code_ + " from " + h_.PeerAddress() + " not checked: waiting after failed logins");
    // Rounded up, so 1200 ms is told as 2 seconds and a short rest never as 0.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
    h_.Fail(ErrWrongPassword.Code, std::string(Zorvik::LoginWaitLead) + "等待" + std::to_string(seconds) + "秒后再试!");
    return true;
}

bool CPasswordCheck::Failed(bool knownUser, const Zorvik::AnswerCode& answer) {
    if (throttle_ != nullptr) {
        const auto wait = throttle_->Failed(h_.PeerAddress(), code_, knownUser, now_);
        if (wait.count() > 0)
            WriteLog("Login", "failed logins of " + code_ + " from " + h_.PeerAddress() + ": no check for " +
                                  std::to_string(wait.count()) + " ms");
    }
    // The caller's answer goes out even when this failure started a wait; the next attempt is told
    // of it by MustWait.
    return h_.Fail(answer);
}

void CPasswordCheck::Succeeded() {
    if (throttle_ != nullptr) throttle_->Succeeded(h_.PeerAddress(), code_);
}

}  // namespace Service
