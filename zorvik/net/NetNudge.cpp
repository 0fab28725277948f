#include "zorvik/net/NetNudge.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Zorvik {

CNetNudge::CNetNudge() : Fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CNetNudge::~CNetNudge() {
    if (Fd_ >= 0) ::close(Fd_);
}

void CNetNudge::Nudge() {
    uint64_t one = 1;
    if (Fd_ >= 0) (void)!::write(Fd_, &one, sizeof one);
}

void CNetNudge::Drain() {
    uint64_t count;
    if (Fd_ >= 0) (void)!::read(Fd_, &count, sizeof count);
}

}  // namespace Zorvik
