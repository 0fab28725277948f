/*
 * Keeps a set of user codes per peer address, with each method taking the one mutex for its whole
 * run. An address stays in the map only while its set holds a code.
 */
#include "service/UserSessions.h"

namespace Service {

void CUserSessions::Open(const std::string& peer, const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Creates the set on the first login; a repeated login adds nothing, so a single Close ends
    // it.
    sessions_[peer].insert(code);
}

bool CUserSessions::Close(const std::string& peer, const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(peer);
    if (it == sessions_.end() || it->second.erase(code) == 0) return false;
    // Without this an address with no users left would still count as logged in, since Has(peer)
    // looks only for the key.
    if (it->second.empty()) sessions_.erase(it);
    return true;
}

void CUserSessions::CloseAll(const std::string& peer) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(peer);
}

bool CUserSessions::Has(const std::string& peer) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sessions_.count(peer) != 0;
}

bool CUserSessions::Has(const std::string& peer, const std::string& code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(peer);
    return it != sessions_.end() && it->second.count(code) != 0;
}

std::vector<std::string> CUserSessions::Users(const std::string& peer) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return {};
    return {it->second.begin(), it->second.end()};
}

void CUserSessions::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.clear();
}

}  // namespace Service
