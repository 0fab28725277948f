#pragma once
// The server's requests not yet answered, in arrival order. The list owns
// its packets: removing one deletes it. Every operation takes the list's
// lock; a packet's status is changed outside it (each status has exactly one
// stage that looks for it).

#include <list>
#include <mutex>

namespace Zorvik {

class CNetPacket;
class CNetTCPServer;

class CPacketList {
public:
    explicit CPacketList(CNetTCPServer* server = nullptr) : Server_(server) {}
    ~CPacketList();

    CPacketList(const CPacketList&) = delete;
    CPacketList& operator=(const CPacketList&) = delete;

    // Any thread. Takes ownership; records itself as the packet's owner.
    void Push(CNetPacket* packet);
    // Any thread. Deletes and unlinks the packet; one not in the list is
    // ignored.
    void Remove(CNetPacket* packet);
    void RemoveAll();
    // Any thread. The oldest packet with that status, or null.
    CNetPacket* FindByStatus(int status);
    // Any thread. The oldest packet with status `from`, moved to `to` under
    // the lock, or null: for stages with several threads taking packets.
    CNetPacket* TakeByStatus(int from, int to);
    // Any thread; no lock.
    int Count() const { return Count_; }

    // Called by a packet whose answer became ready: wakes the writers.
    void AnswerReady();
    CNetTCPServer* GetServer() const { return Server_; }

private:
    CNetTCPServer* Server_;
    std::mutex Lock_;
    std::list<CNetPacket*> Packets_;
    int Count_ = 0;
};

}  // namespace Zorvik
