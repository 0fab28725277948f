#pragma once
// The request connections to the service. Clients are grouped; a caller takes
// an idle client of a group with GetIdleClient and holds it until its lease
// ends, so two threads never send on one socket at once.
//
// All methods: any thread.

#include "client/lib/ZorvikLock.h"
#include "client/lib/ZorvikTCPClient.h"
#include "client/lib/ZorvikTCPClientLease.h"

#include <memory>
#include <string>
#include <vector>

namespace Client::Lib {

class TZorvikTCPClientPool {
public:
    static constexpr int kConnectSeconds = 10;

    TZorvikTCPClientPool() = default;
    ~TZorvikTCPClientPool();
    TZorvikTCPClientPool(const TZorvikTCPClientPool&) = delete;
    TZorvikTCPClientPool& operator=(const TZorvikTCPClientPool&) = delete;

    // Creates a client of the group and appends it; the pool owns it.
    TZorvikTCPClient* AddClient(int group = 0);
    // Connects (10 s) unless the client's connection is still alive.
    bool Connect(TZorvikTCPClient& client, const std::string& host, int port);
    // Closes the connections of the group (every group when group <= 0). A
    // client that is held now is closed when its lease ends.
    void CloseGroup(int group);
    // The first idle client of the group (any group when group <= 0), now
    // held by the returned lease; an empty lease when all are busy.
    TZorvikTCPClientLease GetIdleClient(int group);
    size_t Count();

private:
    friend class TZorvikTCPClientLease;
    void GiveBack(TZorvikTCPClient* client);

    struct Entry {
        std::unique_ptr<TZorvikTCPClient> client;
        bool closeOnRelease = false;
    };
    TZorvikLock lock_;
    std::vector<Entry> clients_;
};

}  // namespace Client::Lib
