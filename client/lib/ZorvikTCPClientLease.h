#pragma once
// A pooled client held by one caller: the pool hands a client out only when
// nobody else holds it, and it becomes idle again when the lease ends.

#include "client/lib/ZorvikTCPClient.h"

namespace Client::Lib {

class TZorvikTCPClientPool;

class TZorvikTCPClientLease {
public:
    TZorvikTCPClientLease() = default;
    TZorvikTCPClientLease(TZorvikTCPClientPool* pool, TZorvikTCPClient* client) : pool_(pool), client_(client) {}
    TZorvikTCPClientLease(TZorvikTCPClientLease&& other) noexcept { *this = std::move(other); }
    TZorvikTCPClientLease& operator=(TZorvikTCPClientLease&& other) noexcept;
    TZorvikTCPClientLease(const TZorvikTCPClientLease&) = delete;
    TZorvikTCPClientLease& operator=(const TZorvikTCPClientLease&) = delete;
    ~TZorvikTCPClientLease() { Reset(); }

    explicit operator bool() const { return client_ != nullptr; }
    TZorvikTCPClient* Get() const { return client_; }
    TZorvikTCPClient* operator->() const { return client_; }
    TZorvikTCPClient& operator*() const { return *client_; }
    // Gives the client back to the pool now.
    void Reset();

private:
    TZorvikTCPClientPool* pool_ = nullptr;
    TZorvikTCPClient* client_ = nullptr;
};

}  // namespace Client::Lib
