/*
 * Holds one atomic error code; the compare-exchange succeeds only from 0, so the first of several
 * racing failures stays.
 */
#include "converter/CErrorLatch.h"

#include "converter/ResultCodes.h"

namespace Convexa {

void CErrorLatch::Set(int32_t code) {
    if (code == kOk || code == 0) return;
    int32_t none = 0;
    code_.compare_exchange_strong(none, code);
}

int32_t CErrorLatch::Get() const { return code_.load(); }

void CErrorLatch::Clear() { code_.store(0); }

}  // namespace Convexa
