#pragma once
// The server's accepted connections, in accept order. The list holds one
// reference to each connection; a connection leaves the list (and is deleted
// once nothing else holds it) only when it is closed and no reader has it.
//
// Lock order: the list's lock, then a connection's state lock.

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>

namespace Zorvik {

class CNetContext;
class CNetServerCore;

class CNetContextList {
public:
    explicit CNetContextList(CNetServerCore* server = nullptr) : server_(server) {}
    ~CNetContextList();

    CNetContextList(const CNetContextList&) = delete;
    CNetContextList& operator=(const CNetContextList&) = delete;

    // Any thread.
    void Add(std::shared_ptr<CNetContext> context);
    // Any thread. Unlinks the first connection with that socket number.
    void RemoveBySocket(int socket);
    void RemoveAll();
    // Any thread. Unlinks every closed connection that no reader holds;
    // returns how many went.
    int RemoveClosed();
    // Any thread. The oldest readable connection, marked taken; null when none.
    std::shared_ptr<CNetContext> FindReadable();
    // Any thread. Whether a connection may be readable (one queued by
    // MarkReadable may have been closed or taken since).
    bool MayHaveReadable();
    // Any thread: `context` turned Readable; queues it for
    // FindReadable. Every change to Readable is followed by this call.
    void MarkReadable(const std::shared_ptr<CNetContext>& context);
    // Any thread. Calls fn for every connection, under the lock.
    template <class Fn>
    void ForEach(Fn fn) {
        std::lock_guard<std::mutex> hold(lock_);
        for (auto& context : contexts_) fn(context);
    }
    // Any thread; no lock.
    int Count() const { return count_; }

private:
    CNetServerCore* server_;
    std::mutex lock_;
    std::list<std::shared_ptr<CNetContext>> contexts_;
    std::deque<std::weak_ptr<CNetContext>> readable_;  // in the order they turned readable
    std::atomic<int> count_{0};
};

}  // namespace Zorvik
