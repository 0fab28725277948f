#pragma once
// Where a request received by the TCP server stands. The status is the only
// coordination between the server's stages:
//
//   New (waiting for the request handler) -> AtActor
//   -> ReplyOK / ReplyError (answer ready) -> AtWriter -> sent and deleted;
//   or Discard: answered already with SendReplyNow, to be deleted.
//
// Each status has exactly one stage that looks for it.

namespace Zorvik {

enum class PacketStatus {
    New,
    AtActor,
    ReplyOK,
    ReplyError,
    AtWriter,
    Discard,
};

}  // namespace Zorvik
