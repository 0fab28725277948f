#pragma once
// What the TCP server hands each complete request to. The service's actor
// pool implements it; tests and the benchmark answer directly.

namespace Zorvik {

class CNetPacket;
class CNetTCPServer;

class INetRequestHandler {
public:
    virtual ~INetRequestHandler() = default;

    // The thread that read the request (a connection worker or a reader),
    // right after `packet` joined the server's packet list
    // with status New. Must not block: an actor pool wakes one of its
    // threads here, which takes the oldest new request
    // (CNetTCPServer::TakeRequest, status AtActor), or the handler answers
    // on this thread.
    //
    // The packet is the server's; the handler borrows it. To answer: fill
    // packet.GetAnswer() (and the answer parts), then either SetReplyOK /
    // SetReplyError (a writer thread sends the answer at once) or
    // SendReplyNow (sent on the calling thread). The packet stays valid
    // until one of these; afterwards the writer pool has it and it must
    // not be touched. (A thread that held the answer with HoldAnswer sends it
    // itself with DeliverAnswer instead.)
    virtual void OnRequest(CNetTCPServer& server, CNetPacket& packet) = 0;

    // Any thread: requests that waited for their connections to drain are
    // New again, to be taken with TakeRequest; `count` of them may run now
    // (one for each connection). Only a handler that takes requests with
    // TakeRequest ever has requests set aside.
    virtual void OnRequestsResumed(CNetTCPServer& server, int count) {
        (void)server;
        (void)count;
    }
};

}  // namespace Zorvik
