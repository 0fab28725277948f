#pragma once
// Reading requests off a connection of the TCP server, shared by the
// threads that may do it: the connection worker woken by data, or the
// thread following the connection, reads what waits once and keeps the
// whole frames; a reader of the reader pool reads everything else (a frame
// still arriving, skipped blocks, a frame over the limit).
// Whoever reads holds the connection in state Reading (being read).

#include <cstddef>
#include <memory>
#include <string>

namespace Zorvik {

class CNetContext;
class CNetPacket;
class CNetServerCore;

namespace NetIntake {

// The holder of the connection (a reader). Reads what has arrived, up to
// the end of one frame, and never waits for more (a partial frame stays with
// the connection). 1: a frame became a packet, queued and handed to the
// request handler; 0: no frame complete yet (or skipped blocks, a frame of
// three zero lengths, or the connection is held at its send bound); -2: the
// connection failed or its byte stream is out of step (a header or body not
// complete within the read time limit, an oversized frame): it is to be
// closed. `buffer` is the caller's scratch space.
int ReadFrame(CNetServerCore& server, const std::shared_ptr<CNetContext>& context, std::string& buffer);

// Bytes the first receive of a woken connection takes at most.
constexpr size_t kWaitingBytes = 4096;

enum class Taken {
    Frames,      // whole frames were queued; nothing is partly read
    Partial,     // a frame is partly read (perhaps after whole ones): for a reader
    Nothing,     // nothing there, or held at its send bound
    PeerClosed,  // the peer closed its side; nothing was read
    Failed,      // to be closed (a failed receive, a stream out of step)
};

// The thread that has just taken the idle connection (Reading: its worker,
// or a thread following it): one receive of what waits, so the bytes are
// read once. Every whole frame in it is queued: the first to `taken` when
// given (status AtActor, in the server's list but not handed to the request
// handler, for a caller that runs it itself), the others for the request
// handler. What is left of a frame stays with the connection (Partial) and
// is not read here: a reader goes on with it.
// `drained`, when given: set when the receive emptied the socket.
Taken ReadWaiting(CNetServerCore& server, const std::shared_ptr<CNetContext>& context, CNetPacket** taken = nullptr,
                  bool* drained = nullptr);

// The holder, after ReadFrame: lets the connection go, then puts it back to
// idle and watched, or (on -2) asks its worker to close it. `drained`: the
// holder's last receive emptied the socket, so nothing waits unreported.
void Finish(const std::shared_ptr<CNetContext>& context, int result, bool drained = false);

}  // namespace NetIntake
}  // namespace Zorvik
