/*
 * Gives the TCP tests both ends of a connection: a raw socket peer that sends and reads frames
 * itself, and a server started with an echo handler. Frames are built and their headers parsed
 * through NetWire, while the bytes travel over plain blocking sockets. The waiting reads turn
 * their limit into one steady-clock deadline and poll before each receive, so a silent peer cannot
 * hang a test. Failures come back as false, -1, null or an empty optional, which the calling test
 * has to check.
 */
#include "zorvik/net/tests/TcpTestSupport.h"

#include "platform/TextCodec.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace TcpTest {

using Clock = std::chrono::steady_clock;

namespace {
// Names starting with a dot are skipped, which drops "." and "..". A folder that cannot be opened
// counts as 0.
int CountEntries(const char* folder) {
    int count = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(dir);
    }
    return count;
}
}  // namespace

int CountThreads() { return CountEntries("/proc/self/task"); }

// The listing includes the descriptor opendir itself holds, so the result is one too high each
// time; compare two counts instead of relying on one.
int CountOpenFiles() { return CountEntries("/proc/self/fd"); }

std::string RequestFrame(int32_t number, const std::string& name, const std::string& value) {
    Zorvik::CPack body;
    body.SetFunNo(name);
    body.AddFieldValue("Value", 1, value);
    return Zorvik::NetWire::BuildFrame(number, body);
}

// The code, message and field must stay in step with CEchoHandler::OnRequest, or comparisons with
// a real answer fail.
std::string EchoAnswer(const std::string& name, const std::string& value) {
    Zorvik::CPack answer;
    answer.SetFunNo(name);
    answer.SetErrNo("1");
    answer.SetErrMsg("成功");
    answer.AddFieldValue("Value", 1, value);
    std::string text;
    answer.GetText(text);
    return text;
}

int ListenOnFreePort(int& port, int backlog) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port is still 0 here, so bind picks a free one and getsockname writes it back into `a`.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(fd, backlog) < 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) < 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

CRawPeer::CRawPeer(int port, int receiveBuffer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connect because the TCP window scale is agreed during the handshake.
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// The bool only selects this overload; its value is ignored. The destructor closes the adopted
// socket.
CRawPeer::CRawPeer(int socket, bool) : fd_(socket) {}

CRawPeer::~CRawPeer() {
    if (fd_ >= 0) ::close(fd_);
}

bool CRawPeer::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a vanished peer
        // a false result instead of a SIGPIPE that ends the test process.
        ssize_t put = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) return false;
        sent += static_cast<size_t>(put);
    }
    return true;
}

void CRawPeer::ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }

// Takes an absolute deadline so that several calls can share one limit.
bool CRawPeer::ReadExact(size_t n, std::string& out, Clock::time_point deadline) {
    out.clear();
    char buffer[65536];
    while (out.size() < n) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to give up.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        // Never asks for more than is missing, so bytes of a following frame stay in the socket
        // for the next call.
        ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, n - out.size()), 0);
        if (got <= 0) return false;
        out.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

std::optional<RawFrame> CRawPeer::ReadFrame(std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    std::string bytes;
    Zorvik::FrameHeader header;
    if (!ReadExact(64, bytes, deadline) || !Zorvik::NetWire::ParseHeader(bytes, header)) return std::nullopt;
    std::string body;
    if (!ReadExact(static_cast<size_t>(header.BodySize()), body, deadline)) return std::nullopt;
    RawFrame frame;
    frame.number = static_cast<int32_t>(header.Number);
    // The whole body has been read, but only part 1 is kept: with a BodySize() of 10 and an L1 of
    // 6, the last 4 bytes are dropped and the stream stands at the next header.
    frame.bytes = body.substr(0, static_cast<size_t>(header.L1));
    frame.text = Platform::GbToUtf8(frame.bytes);
    return frame;
}

namespace {

// The result of the receive that ended the stream (0: a normal close, -1: a
// failure such as a reset), or 1 when it did not end within `limit`.
ssize_t WaitEnd(int fd, std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return 1;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return got;
    }
}

}  // namespace

// Accepts a reset (-1) as well as a normal close (0); only the timeout value 1 gives false.
bool CRawPeer::WaitClosed(std::chrono::milliseconds limit) { return WaitEnd(fd_, limit) <= 0; }

bool CRawPeer::WaitNormalClose(std::chrono::milliseconds limit) { return WaitEnd(fd_, limit) == 0; }

void CEchoHandler::OnRequest(Zorvik::CNetTCPServer&, Zorvik::CNetPacket& packet) {
    // Counted before any reply goes out, so a test holding the answer already sees its request in
    // the count.
    ++Requests;
    packet.SetStatus(Zorvik::PacketStatus::AtActor);
    packet.GetAnswer().AddFieldValue("Value", 1, packet.GetRequest().GetFieldValue("Value", 1));
    if (mode_ == Mode::ReplyNow) {
        packet.GetAnswer().SetErrNo("1");
        packet.GetAnswer().SetErrMsg("成功");
        if (!packet.SendReplyNow()) ++ReplyNowFailures;
    } else {
        packet.SetReplyOK("1", "成功");
    }
}

std::unique_ptr<Zorvik::CNetTCPServer> StartServer(Zorvik::INetRequestHandler* handler, int readLimitMs,
                                                   Zorvik::CLog* log, int sendLimitMs) {
    Zorvik::NetTrace::SetOn(false);
    auto server = std::make_unique<Zorvik::CNetTCPServer>();
    server->SetLog(log);
    server->SetPort(0);
    server->SetBindAddress("127.0.0.1");
    server->SetInitialReaders(3);
    server->SetInitialWriters(3);
    server->SetInitialWorkers(3);
    server->SetRequestHandler(handler);
    server->SetReadTimeLimit(readLimitMs);
    server->SetSendTimeLimit(sendLimitMs);
    // On failure the unique_ptr destroys the server on return. Resume is called only after a
    // successful start.
    if (!server->Start()) return nullptr;
    server->Resume();
    return server;
}

}  // namespace TcpTest
