#pragma once
// Limits password guessing without letting a stranger lock anyone out.
// Failed logins (and wrong old passwords of a password change) are counted
// per peer address and per user at an address: the kFailuresBeforeWait-th
// failure in a row, and each one after it, makes that address, or that user
// at that address, wait (1 s by default, doubling up to kMaxWait). During
// the wait a login from there is not checked at all. Failures are also
// counted per user over every address; those never refuse a login, they
// only slow guessing from many addresses down: while a user has failed
// kFailuresBeforeWait times lately, one failure at any address starts that
// address's wait for the user. A right password from an address that has
// not failed is always let in. Entries idle for long are forgotten, and
// there are never more than kMaxEntries of a kind.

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

    // Actor threads. How long the address, or the user at that address,
    // still has to wait before a login is checked; zero when it may be
    // checked now.
    std::chrono::milliseconds Wait(const std::string& peer, const std::string& code, Clock::time_point now);
    // Actor threads. A failed login; returns the wait it starts (zero while
    // failures are still free). An unknown user counts for the address only.
    std::chrono::milliseconds Failed(const std::string& peer, const std::string& code, bool knownUser,
                                     Clock::time_point now);
    // Actor threads. A login that succeeded clears the counts of the address
    // and of the user there; the user's count over every address stays.
    void Succeeded(const std::string& peer, const std::string& code);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point until{};
        Clock::time_point last{};
    };
    using Entries = std::map<std::string, Entry>;

    // One more failure for key; the wait it starts. waitAtOnce: the wait
    // starts before kFailuresBeforeWait failures.
    std::chrono::milliseconds Count(Entries& entries, const std::string& key, bool waitAtOnce, Clock::time_point now);
    static std::chrono::milliseconds Left(const Entries& entries, const std::string& key, Clock::time_point now);
    void Forget(Entries& entries, Clock::time_point now);

    std::mutex mutex_;
    // Guarded by mutex_. Codes are kept in lower case: they compare without
    // case.
    Entries byPeer_;
    Entries byPeerUser_;  // "<address> <code>"
    Entries byUser_;
    std::chrono::milliseconds firstWait_{1000};
};

}  // namespace Service
