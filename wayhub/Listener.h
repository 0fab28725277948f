#ifndef WAYHUB_LISTENER_H
#define WAYHUB_LISTENER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace wayhub {

class CSessionPool;

// A listening port with its accept thread; every accepted connection
// becomes a session of the port's pool.
class CListener {
public:
    static constexpr int kBacklog = 50;

    // Host thread.
    explicit CListener(CSessionPool& pool);
    ~CListener();
    CListener(const CListener&) = delete;
    CListener& operator=(const CListener&) = delete;

    // Host thread: listens on the port on every local address and starts the
    // accept thread; 0, or -1 when the socket, bind, listen or thread fails.
    int Listen(std::uint16_t port);

    // Host thread: stops accepting, waits for the accept thread and closes
    // the socket. Safe to call again.
    void Close();

private:
    void AcceptLoop();
    void AcceptOne();
    // Accept thread: waits up to the given time unless the listener closes.
    void Pause(std::chrono::milliseconds time);

    CSessionPool& pool_;
    std::atomic<bool> running_{false};
    int socket_ = -1;
    std::thread thread_;
    std::mutex pauseMutex_;
    std::condition_variable pauseEnded_;
};

}  // namespace wayhub

#endif
