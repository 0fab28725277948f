#pragma once
// Peers that misbehave beside the measured clients: slow senders that
// trickle their frame one byte a second, and non-readers that send request
// after request and never read an answer. Each one that the server closes
// connects again, so the load holds for the whole run. Plus the process's
// memory, to show what they cost the server.

#include "zorvik/base/Pack.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Bench {

class CHostilePeers {
public:
    // Starts `slow` slow senders and `nonReaders` non-readers on 127.0.0.1:port;
    // the non-readers send `request`.
    CHostilePeers(int port, int slow, int nonReaders, const Zorvik::CPack& request);
    // Stops and disconnects them all.
    ~CHostilePeers();

    // Connections the server has closed so far (each is made again).
    long Closed() const { return closed_.load(); }

private:
    void Trickle(int count);
    void Flood();

    int port_;
    std::string slow_;
    std::string request_;
    std::atomic<bool> done_{false};
    std::atomic<long> closed_{0};
    std::vector<std::thread> threads_;
};

// A connection to 127.0.0.1:port with a small receive window, so the
// server's answers pile up on its side; -1 when it could not be made.
int OpenNonReader(int port);

// Resident memory of this process now, and its peak so far (KiB).
long ResidentKiB();
long PeakResidentKiB();

}  // namespace Bench
