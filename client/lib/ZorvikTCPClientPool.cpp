/*
 * Lends clients to one holder at a time and takes them back when the lease ends. GetIdleClient
 * claims a client under lock_, and the lease's Reset returns it through GiveBack under the same
 * lock. Leases point into the pool, so they must end before it is destroyed.
 */
#include "client/lib/ZorvikTCPClientPool.h"

#include <mutex>

namespace Client::Lib {

TZorvikTCPClientLease& TZorvikTCPClientLease::operator=(TZorvikTCPClientLease&& other) noexcept {
    if (this != &other) {
        // Gives back the client held so far; without this it would stay claimed for good.
        Reset();
        pool_ = other.pool_;
        client_ = other.client_;
        other.pool_ = nullptr;
        other.client_ = nullptr;
    }
    return *this;
}

void TZorvikTCPClientLease::Reset() {
    if (client_ != nullptr && pool_ != nullptr) pool_->GiveBack(client_);
    pool_ = nullptr;
    client_ = nullptr;
}

TZorvikTCPClientPool::~TZorvikTCPClientPool() {
    std::lock_guard guard(lock_);
    clients_.clear();
}

TZorvikTCPClient* TZorvikTCPClientPool::AddClient(int group) {
    auto client = std::make_unique<TZorvikTCPClient>();
    client->Group = group;
    std::lock_guard guard(lock_);
    // The vector may move its entries as it grows, but the client itself stays put, so returned
    // pointers remain valid.
    clients_.push_back({std::move(client), false});
    return clients_.back().client.get();
}

bool TZorvikTCPClientPool::Connect(TZorvikTCPClient& client, const std::string& host, int port) {
    return client.Connect(host, port, kConnectSeconds);
}

void TZorvikTCPClientPool::CloseGroup(int group) {
    std::lock_guard guard(lock_);
    for (auto& entry : clients_) {
        if (group > 0 && entry.client->Group != group) continue;
        // A held client is in the middle of an exchange on another thread.
        if (entry.client->TryClaim()) {
            entry.client->Close();
            entry.client->Release();
        } else {
            // The lease's return needs lock_ too, so it cannot slip in between the failed claim
            // and this mark.
            entry.closeOnRelease = true;
        }
    }
}

TZorvikTCPClientLease TZorvikTCPClientPool::GetIdleClient(int group) {
    std::lock_guard guard(lock_);
    for (auto& entry : clients_) {
        if (group > 0 && entry.client->Group != group) continue;
        if (entry.client->TryClaim()) return TZorvikTCPClientLease(this, entry.client.get());
    }
    return {};
}

void TZorvikTCPClientPool::GiveBack(TZorvikTCPClient* client) {
    std::lock_guard guard(lock_);
    for (auto& entry : clients_) {
        if (entry.client.get() != client) continue;
        if (entry.closeOnRelease) {
            // Closed before Release, so the next holder cannot have its socket closed under it.
            client->Close();
            entry.closeOnRelease = false;
        }
        break;
    }
    client->Release();
}

size_t TZorvikTCPClientPool::Count() {
    std::lock_guard guard(lock_);
    return clients_.size();
}

}  // namespace Client::Lib
