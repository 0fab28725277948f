#pragma once
// Reading requests off a connection of the TCP server, shared by the two
// threads that may do it: the connection worker that sees a whole frame
// waiting reads it itself, a reader of the reader pool reads everything
// else (a frame still arriving, skipped blocks, a frame over the limit).
// Whoever reads holds the connection in state Reading (being read).

#include <cstddef>
#include <memory>
#include <string>

namespace Zorvik {

class CNetContext;
class CNetPacket;
class CNetTCPServer;

namespace NetIntake {

// The holder of the connection. Reads what has arrived, up to the end of one
// frame, and never waits for more (a partial frame stays with the
// connection). 1: a frame became a packet, queued and handed to the request
// handler; 0: no frame complete yet (or skipped blocks, a frame of three
// zero lengths, or the connection is held at its send bound); -2: the
// connection failed or its byte stream is out of step (a header or body not
// complete within the read time limit, an oversized frame): it is to be
// closed. `buffer` is the caller's scratch space. `whole`: the size of the
// next frame when it is known to be waiting whole (WholeFrameWaiting), so it
// is taken in one receive; 0 otherwise. `taken`: null, or where the packet
// goes (status AtActor, in the server's list but not handed to the request
// handler) for a caller that runs the request itself.
int ReadFrame(CNetTCPServer& server, const std::shared_ptr<CNetContext>& context, std::string& buffer, size_t whole = 0,
              CNetPacket** taken = nullptr);

// The holder, after ReadFrame: lets the connection go, then puts it back to
// idle and watched, or (on -2) asks its worker to close it.
void Finish(const std::shared_ptr<CNetContext>& context, int result);

// The thread that has just taken the idle connection (Reading: its worker,
// or a thread following it): the size of the next frame when no frame is
// partly read and the socket already holds that
// whole frame, so reading it cannot stop half-way; 0 otherwise. `peeked`
// holds the first bytes waiting (`size` of them, at least 1).
size_t WholeFrameWaiting(const CNetContext& context, const char* peeked, size_t size);

}  // namespace NetIntake
}  // namespace Zorvik
