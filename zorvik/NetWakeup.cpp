/*
 * Wraps an eventfd, whose counter adds up signals until one read takes them all.
 */
#include "zorvik/NetWakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Zorvik {

CNetWakeup::CNetWakeup() : Fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CNetWakeup::~CNetWakeup() {
    if (Fd_ >= 0) ::close(Fd_);
}

void CNetWakeup::Signal() {
    uint64_t one = 1;
    if (Fd_ >= 0) (void)!::write(Fd_, &one, sizeof one);
}

void CNetWakeup::Drain() {
    uint64_t count;
    // The descriptor is non-blocking, so draining with no signal pending returns at once.
    if (Fd_ >= 0) (void)!::read(Fd_, &count, sizeof count);
}

}  // namespace Zorvik
