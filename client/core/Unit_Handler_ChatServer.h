#pragma once
// The chat listener: other clients connect to port 43434 and send one line
// (GB2312, ending in CR LF) at once; the listener reads it within 10 ms,
// closes the connection and shows the line as an information pop-up. A
// line is kept to kMaxLineCharacters whole characters, whatever a peer sends.
//
// SetPort, Start, Stop: the GUI thread. The loop runs on its own thread.

#include "client/core/Unit_Handler_ClientThread.h"
#include "client/lib/ZorvikTCPServerSocket.h"

namespace Client {

class TPublicInfo;

class TChatServer : public TClientThread {
public:
    static constexpr int kDefaultPort = 43434;
    static constexpr int kLineWaitMs = 10;
    static constexpr size_t kMaxLineCharacters = 256;

    explicit TChatServer(TPublicInfo& info) : TClientThread(100), info_(info) {}
    ~TChatServer() override { Stop(); }

    void SetPort(int port) { port_ = port; }
    // How long a peer may take to send its line after connecting; tests on a
    // loaded machine give their peer longer.
    void SetLineWait(int ms) { lineWaitMs_ = ms; }
    // Binds on every local address and resumes the loop. A port in use
    // leaves the listener without connections (false, no message).
    bool Start();
    int LocalPort() const { return socket_.LocalPort(); }
    // Lines shown so far.
    int Lines() const { return lines_.load(); }

protected:
    void Step() override;

private:
    TPublicInfo& info_;
    Lib::TZorvikTCPServerSocket socket_;
    int port_ = kDefaultPort;
    int lineWaitMs_ = kLineWaitMs;
    bool listening_ = false;
    std::atomic<int> lines_{0};
};

}  // namespace Client
