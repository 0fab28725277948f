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

}  // namespace

milliseconds CLoginThrottle::Left(const std::map<std::string, Entry>& entries, const std::string& key,
                                  Clock::time_point now) {
    auto it = entries.find(key);
    if (it == entries.end() || it->second.until <= now) return milliseconds(0);
    return std::chrono::ceil<milliseconds>(it->second.until - now);
}

milliseconds CLoginThrottle::Wait(const std::string& peer, const std::string& code, Clock::time_point now) {
    std::lock_guard<std::mutex> hold(mutex_);
    return std::max(Left(byPeer_, peer, now), Left(byUser_, Lower(code), now));
}

void CLoginThrottle::Forget(std::map<std::string, Entry>& entries, Clock::time_point now) {
    for (auto it = entries.begin(); it != entries.end();)
        it = (it->second.until <= now && now - it->second.last > kForgetAfter) ? entries.erase(it) : std::next(it);
    // Still full (a flood of addresses or codes): the oldest go.
    while (entries.size() >= kMaxEntries) {
        auto oldest = std::min_element(entries.begin(), entries.end(),
                                       [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
        entries.erase(oldest);
    }
}

milliseconds CLoginThrottle::Count(std::map<std::string, Entry>& entries, const std::string& key,
                                   Clock::time_point now) {
    auto it = entries.find(key);
    if (it == entries.end()) {
        if (entries.size() >= kMaxEntries) Forget(entries, now);
        it = entries.emplace(key, Entry{}).first;
    } else if (now - it->second.last > kForgetAfter) {
        it->second = Entry{};
    }
    Entry& entry = it->second;
    entry.last = now;
    if (++entry.failures < kFailuresBeforeWait) return milliseconds(0);
    const int doublings = std::min(entry.failures - kFailuresBeforeWait, 16);
    milliseconds wait = std::min<milliseconds>(firstWait_ * (int64_t{1} << doublings), kMaxWait);
    entry.until = now + wait;
    return wait;
}

milliseconds CLoginThrottle::Failed(const std::string& peer, const std::string& code, bool knownUser,
                                    Clock::time_point now) {
    std::lock_guard<std::mutex> hold(mutex_);
    milliseconds wait = Count(byPeer_, peer, now);
    if (knownUser) wait = std::max(wait, Count(byUser_, Lower(code), now));
    return wait;
}

void CLoginThrottle::Succeeded(const std::string& peer, const std::string& code) {
    std::lock_guard<std::mutex> hold(mutex_);
    byPeer_.erase(peer);
    byUser_.erase(Lower(code));
}

}  // namespace Service
