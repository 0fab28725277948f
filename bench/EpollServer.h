#pragma once
// The minimal event-driven reference of the benchmarks: one thread per core,
// each with its own epoll set and its own listening socket on the shared
// port (the kernel spreads the connections); every connection non-blocking
// and without Nagle's delay. It answers every frame with a fixed answer as
// soon as the frame is whole (frames sent at once get their answers in one
// write).

#include "zorvik/base/Pack.h"

#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Bench {

class CEpollServer {
public:
    // Any thread: listens on a free port of 127.0.0.1 and starts serving.
    explicit CEpollServer(const Zorvik::CPack& answer);
    // Any thread but its own: stops serving and closes every connection.
    ~CEpollServer();
    int Port() const { return port_; }

private:
    struct Connection {
        std::string in, out;
        bool watchingRoom = false;
    };
    // One thread's share: its listening socket, epoll set and connections.
    struct Loop {
        int listen = -1;
        int epoll = -1;
        std::unordered_map<int, Connection> connections;
        std::thread thread;
    };
    // False when no socket could listen on the port.
    bool AddLoop();
    void Run(Loop& loop);
    void Accept(Loop& loop);
    // False when the connection is to be closed.
    bool Read(Loop& loop, int fd, Connection& connection);
    bool Flush(Loop& loop, int fd, Connection& connection);
    void Close(Loop& loop, int fd);

    int wake_ = -1;
    int port_ = 0;
    std::string answer_;
    std::vector<std::unique_ptr<Loop>> loops_;
};

}  // namespace Bench
