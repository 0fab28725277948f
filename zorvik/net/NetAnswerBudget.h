#pragma once
// The account of unsent answers of one server: the bytes its connections
// hold in their outboxes because their peers have not taken them yet. Each
// connection may hold its share (per connection); all of them together may
// hold the budget (the total). A connection that holds more than its share,
// or holds anything while the total is spent, is neither read nor are its
// requests run until it drains: its peer waits instead of the server's
// memory filling with answers nobody reads.
//
// An answer the socket does not take at once and that would take the total
// over the budget makes room first: other connections holding answers are
// closed, those whose peers have taken nothing for the longest first (a
// peer that reads keeps taking bytes; one that does not fell behind long
// ago). Only when that is not enough is the answer not kept: its own
// connection closes.
//
// Answers are made in memory before they wait: requests of connections that
// send the next before reading the last answer (several requests read and
// unanswered) run only a few at a time across the server, so a crowd of
// such peers cannot have every actor making a big answer at once.
//
// Limits: set by the owner before the server starts. Everything else: any
// thread.

#include <atomic>
#include <cstddef>
#include <functional>

namespace Zorvik {

class CNetContext;

class CNetAnswerBudget {
public:
    static constexpr size_t kDefaultTotal = 64u << 20;
    static constexpr size_t kDefaultPerConnection = 256u << 10;

    void SetTotal(size_t bytes) { total_ = bytes; }
    void SetPerConnection(size_t bytes) { perConnection_ = bytes; }
    size_t Total() const { return total_; }
    size_t PerConnection() const { return perConnection_; }

    // A connection's unsent bytes went from `from` to `to`.
    void Change(size_t from, size_t to);
    size_t Used() const { return used_.load(); }
    // The total is spent.
    bool Spent() const { return used_.load() >= total_; }
    // True once after the total stopped being spent, or a request of a
    // pipelining connection ended.
    bool TakeRoomMade() { return roomMade_.exchange(false); }

    // Requests of pipelining connections running at most at once.
    static int PipelinedLimit();
    // Takes a place for such a request; false when all are taken.
    bool TakePipelined();
    void ReleasePipelined();

    // The server's part: closing connections to make `excess` bytes
    // of room for `newcomer` (false: not enough of them), and handing
    // requests that waited back to be run (those of `context`; null: all).
    using RoomMaker = std::function<bool(CNetContext& newcomer, size_t excess)>;
    using Resumer = std::function<void(const CNetContext* context)>;
    void SetHooks(RoomMaker maker, Resumer resumer);
    bool MakeRoom(CNetContext& newcomer, size_t excess);
    void Resume(const CNetContext* context);

private:
    size_t total_ = kDefaultTotal;
    size_t perConnection_ = kDefaultPerConnection;
    std::atomic<size_t> used_{0};
    std::atomic<bool> roomMade_{false};
    std::atomic<int> pipelined_{0};
    RoomMaker maker_;
    Resumer resumer_;
};

}  // namespace Zorvik
