#pragma once
// Lets the answers to requests a peer sent in one write leave together.
// While more requests of a connection have been read and wait behind the
// one just answered, its answer goes to the socket with more to follow: the
// kernel holds it, and the same thread's next answer to that connection
// (or its push) sends both in one segment. The peer then wakes once for the
// whole burst instead of once an answer. An answer waits only for requests
// its peer sent before reading it; a lone request's answer leaves at once.
//
// The thread that holds an answer back pushes it before it turns to
// anything but that connection's next request (Release), so nothing stays
// held while the thread runs other work, follows a connection or sleeps;
// when another thread has taken that next request, the push is left to
// that request's answer.
//
// One thread owns a cork.

#include <memory>

namespace Zorvik {

class CNetContext;

class CNetAnswerCork {
public:
    CNetAnswerCork() = default;
    // Pushes what is still held.
    ~CNetAnswerCork();

    CNetAnswerCork(const CNetAnswerCork&) = delete;
    CNetAnswerCork& operator=(const CNetAnswerCork&) = delete;

    // Owner thread, about to send an answer to `connection`: true (and the
    // connection is noted as held) when requests read behind it are still
    // unanswered, so the answer may wait for theirs.
    bool MayHold(const std::shared_ptr<CNetContext>& connection);
    // Owner thread: pushes what is held, unless `next` is the held
    // connection (its next request runs on this thread now) or a request
    // of it runs on another thread (its answer pushes).
    void Release(const CNetContext* next = nullptr);
    // Owner thread: the connection held back, or null.
    const CNetContext* Held() const { return held_.get(); }

private:
    std::shared_ptr<CNetContext> held_;
};

}  // namespace Zorvik
