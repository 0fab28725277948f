/*
 * Accepts framed connections on a loopback port and answers them through the test's responder. The
 * constructor listens before it starts the acceptor, so a client can connect as soon as the object
 * exists; AcceptLoop then gives each connection its own Serve thread. lock_ guards the lists and
 * stopping_ while these threads run, and changed_ wakes a test that waits for a request. The
 * destructor relies on shutdown to wake blocked threads before it joins them.
 */
#include "FakeService.h"

#include "zorvik/net/FrameIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ControlTest {

FakeService::FakeService(Responder responder) : responder_(std::move(responder)) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, so the system picks a free one, which getsockname reads
    // back.
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listen_, 8) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("FakeService: cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

FakeService::~FakeService() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
        // shutdown wakes the blocked reads but keeps the descriptors reserved. Closing them here
        // could give a number to another file while Serve still uses it.
        for (int fd : connections_) shutdown(fd, SHUT_RDWR);
    }
    // On Linux this makes the blocked accept4 fail, which ends AcceptLoop.
    shutdown(listen_, SHUT_RDWR);
    acceptor_.join();
    close(listen_);
    // With the acceptor gone no thread or connection is added any more, so both lists are walked
    // without lock_. Holding it here would block a Serve thread that needs it to finish.
    for (std::thread& t : threads_) t.join();
    for (int fd : connections_) close(fd);
}

void FakeService::AcceptLoop() {
    for (;;) {
        int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        std::lock_guard lock(lock_);
        // A connection accepted while the destructor runs is missing from the list it has shut
        // down, so it is closed here rather than given to a thread that nothing would wake.
        if (stopping_) {
            close(fd);
            return;
        }
        connections_.push_back(fd);
        threads_.emplace_back([this, fd] { Serve(fd); });
    }
}

void FakeService::Serve(int fd) {
    for (;;) {
        Zorvik::Frame frame;
        Zorvik::ReadOutcome outcome = Zorvik::ReadFrame(fd, frame);
        if (outcome == Zorvik::ReadOutcome::ConnectionFailed) return;
        // Neither a frame nor a lost connection: the next read starts, unless the service is
        // stopping.
        if (outcome != Zorvik::ReadOutcome::Frame) {
            std::lock_guard lock(lock_);
            if (stopping_) return;
            continue;
        }
        Zorvik::CPack request;
        request.LoadFromText(frame.Body);
        Zorvik::CPack answer;
        answer.SetFunNo(request.GetFunNo());
        // Runs on the connection's thread without lock_, so a responder may be called for several
        // connections at once and has to guard what it shares.
        responder_(request, answer);
        {
            std::lock_guard lock(lock_);
            // Recorded before the answer is sent, so a client that has its answer will find its
            // request in Requests().
            requests_.emplace_back(request.GetFunNo(), frame.Body);
        }
        changed_.notify_all();
        std::string text;
        answer.GetText(text);
        if (Zorvik::WriteFrame(fd, frame.Number, text) != Zorvik::SendOutcome::Complete) return;
    }
}

std::vector<std::string> FakeService::Requests(const std::string& funNo) {
    std::lock_guard lock(lock_);
    std::vector<std::string> texts;
    for (const auto& [name, text] : requests_)
        if (name == funNo) texts.push_back(text);
    return texts;
}

// Counts from the start, not from this call, so requests already seen count at once.
bool FakeService::WaitForRequests(const std::string& funNo, size_t count) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
        size_t seen = 0;
        for (const auto& request : requests_) seen += request.first == funNo ? 1 : 0;
        return seen >= count;
    });
}

}  // namespace ControlTest
