/*
 * Counts nudges in a non-blocking eventfd: a write adds one and a read takes the whole count, so
 * three nudges need one drain.
 */
#include "zorvik/net/NetNudge.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Zorvik {

CNetNudge::CNetNudge() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CNetNudge::~CNetNudge() {
    if (fd_ >= 0) ::close(fd_);
}

void CNetNudge::Nudge() {
    uint64_t one = 1;
    if (fd_ >= 0) (void)!::write(fd_, &one, sizeof one);
}

void CNetNudge::Drain() {
    uint64_t count;
    if (fd_ >= 0) (void)!::read(fd_, &count, sizeof count);
}

}  // namespace Zorvik
