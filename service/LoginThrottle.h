#pragma once
// Limits password guessing: failed logins are counted per peer address and
// per user code. The kFailuresBeforeWait-th failure in a row, and each one
// after it, makes that address and that user wait (1 s by default, doubling up to
// kMaxWait). A login during the wait is not checked at all and answered as a
// wrong password; after the wait a correct login works and clears the
// counts. Entries idle for long are forgotten, and there are never more
// than kMaxEntries.

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace Service {

class CLoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFailuresBeforeWait = 5;
    static constexpr std::chrono::milliseconds kMaxWait{30000};
    static constexpr size_t kMaxEntries = 10000;

    // Start-up thread: the first wait (doubles with each further failure).
    void SetFirstWait(std::chrono::milliseconds wait) { firstWait_ = wait; }

    // Actor threads. How long the address or the user still has to wait
    // before a login is checked; zero when it may be checked now.
    std::chrono::milliseconds Wait(const std::string& peer, const std::string& code, Clock::time_point now);
    // Actor threads. A failed login; returns the wait it starts (zero while
    // failures are still free). An unknown user counts for the address only.
    std::chrono::milliseconds Failed(const std::string& peer, const std::string& code, bool knownUser,
                                     Clock::time_point now);
    // Actor threads. A login that succeeded clears both counts.
    void Succeeded(const std::string& peer, const std::string& code);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point until{};
        Clock::time_point last{};
    };
    std::chrono::milliseconds Count(std::map<std::string, Entry>& entries, const std::string& key,
                                    Clock::time_point now);
    static std::chrono::milliseconds Left(const std::map<std::string, Entry>& entries, const std::string& key,
                                          Clock::time_point now);
    void Forget(std::map<std::string, Entry>& entries, Clock::time_point now);

    std::mutex mutex_;
    std::map<std::string, Entry> byPeer_;  // guarded by mutex_
    // Guarded by mutex_; codes in lower case: they compare without case.
    std::map<std::string, Entry> byUser_;
    std::chrono::milliseconds firstWait_{1000};
};

}  // namespace Service
