#include "client/core/Unit_Handler_ChatServer.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "platform/TextCodec.h"

namespace Client {

bool TChatServer::Start() {
    listening_ = socket_.Bind(port_) && socket_.Listen(10);
    Resume();
    return listening_;
}

void TChatServer::Step() {
    if (!listening_) return;
    // Waits for a connection only as long as a pause lasts, so Stop is prompt.
    socket_.WaitReadable(100);
    Lib::TZorvikTCPSocket peer;
    if (!socket_.Accept(peer)) return;
    std::string line;
    // A GB18030 character takes at most four bytes; CR LF ends the line.
    peer.RecvLine(line, lineWaitMs_, kMaxLineCharacters * 4 + 2);
    peer.Close();
    line.resize(Platform::GbPrefix(line, kMaxLineCharacters));
    if (line.empty()) return;
    info_.Windows.Post(TWindowTargets::Main, WM_MSNMESSAGE, 0, 0, Platform::GbToUtf8(line));
    ++lines_;
}

}  // namespace Client
