/*
 * Counts failed logins in three maps, by address, by address with user, and by user alone, all
 * under one mutex. Wait reads the first two, Failed adds to them and starts their waits, and
 * Succeeded clears them. Wait never reads the count by user alone: it only decides whether Failed
 * starts the pair's wait early.
 */
#include "service/LoginThrottle.h"

#include <algorithm>
#include <cctype>

namespace Service {

namespace {

using std::chrono::milliseconds;

// An entry this long without a failure starts again from nothing.
constexpr std::chrono::minutes kForgetAfter{15};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Addresses hold no blank, so the pair cannot be mistaken for another.
std::string PeerUser(const std::string& peer, const std::string& code) { return peer + " " + Lower(code); }

}  // namespace

milliseconds CLoginThrottle::Left(const Entries& entries, const std::string& key, Clock::time_point now) {
    auto it = entries.find(key);
    if (it == entries.end() || it->second.until <= now) return milliseconds(0);
    // Rounded up: 0.4 ms left gives 1 ms, since zero would mean the login may be checked now.
    return std::chrono::ceil<milliseconds>(it->second.until - now);
}

milliseconds CLoginThrottle::Wait(const std::string& peer, const std::string& code, Clock::time_point now) {
    std::lock_guard<std::mutex> hold(mutex_);
    return std::max(Left(byPeer_, peer, now), Left(byPeerUser_, PeerUser(peer, code), now));
}

// Count calls this before it adds a key, so it must end below kMaxEntries. The first pass keeps
// entries whose wait still runs.
void CLoginThrottle::Forget(Entries& entries, Clock::time_point now) {
    for (auto it = entries.begin(); it != entries.end();)
        it = (it->second.until <= now && now - it->second.last > kForgetAfter) ? entries.erase(it) : std::next(it);
    // Still full (a flood of addresses or codes): the oldest go.
    while (entries.size() >= kMaxEntries) {
        auto oldest = std::min_element(entries.begin(), entries.end(),
                                       [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
        entries.erase(oldest);
    }
}

milliseconds CLoginThrottle::Count(Entries& entries, const std::string& key, bool waitAtOnce, Clock::time_point now) {
    auto it = entries.find(key);
    if (it == entries.end()) {
        if (entries.size() >= kMaxEntries) Forget(entries, now);
        it = entries.emplace(key, Entry{}).first;
    } else if (now - it->second.last > kForgetAfter) {
        it->second = Entry{};
    }
    Entry& entry = it->second;
    entry.last = now;
    // With the default first wait, the fifth failure gives 0 and 1 s, the sixth 2 s, the ninth 16
    // s; the tenth would give 32 s and is cut to 30 s.
    const int beyond = ++entry.failures - kFailuresBeforeWait;
    if (beyond < 0 && !waitAtOnce) return milliseconds(0);
    // With waitAtOnce, beyond may be negative and counts as no doubling. The upper bound keeps the
    // shift in range however many failures follow.
    const int doublings = std::clamp(beyond, 0, 16);
    milliseconds wait = std::min<milliseconds>(firstWait_ * (int64_t{1} << doublings), kMaxWait);
    entry.until = now + wait;
    return wait;
}

milliseconds CLoginThrottle::Failed(const std::string& peer, const std::string& code, bool knownUser,
                                    Clock::time_point now) {
    std::lock_guard<std::mutex> hold(mutex_);
    milliseconds wait = Count(byPeer_, peer, false, now);
    // An unknown code adds no entry to the two maps keyed by user.
    if (!knownUser) return wait;
    // A user guessed at from many addresses: a failure at any address starts
    // that address's wait for the user at once.
    const bool guessedAt = Count(byUser_, Lower(code), false, now).count() > 0;
    return std::max(wait, Count(byPeerUser_, PeerUser(peer, code), guessedAt, now));
}

void CLoginThrottle::Succeeded(const std::string& peer, const std::string& code) {
    std::lock_guard<std::mutex> hold(mutex_);
    byPeer_.erase(peer);
    byPeerUser_.erase(PeerUser(peer, code));
}

}  // namespace Service
