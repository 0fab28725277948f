#pragma once
// One way to say what failed: "<call>: <reason>". Inside a catch-all the
// reason is the exception's own text. Header-only, so that libraries that
// link nothing of zorvik (libWayhub.so) say it the same way.

#include <cstdio>
#include <exception>
#include <string>

namespace Zorvik {

// Only inside a catch block: the what() of the exception being handled, or
// "unknown exception" for one that is not a std::exception.
inline std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Any thread. Writes "<call>: <reason>" as one line to standard error (the
// journal of a service, the terminal of a program).
inline void ReportFailure(const std::string& call, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", call.c_str(), reason.c_str());
}

}  // namespace Zorvik
