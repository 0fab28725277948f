#pragma once
// One framed connection to the service. A request carries the client's own
// frame number; the answer is the frame that carries the same number back.
//
// The connection is closed after any failure (send or receive error, short
// frame, the peer's close, an answer that did not come in time), so the next
// Connect makes a fresh one instead of reusing a dead socket.
//
// One exchange at a time: any thread may use a client, but only one at once
// (the pool hands a client to one holder at a time, see TZorvikTCPClientPool).

#include "client/lib/ZorvikPack.h"
#include "client/lib/ZorvikTCPClientSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Client::Lib {

class TZorvikTCPClient : public TZorvikTCPClientSocket {
public:
    // Any thread, for that thread only: what runs while an exchange waits for
    // its answer (the GUI thread sets QCoreApplication::processEvents; worker
    // threads leave it empty). An empty function removes it.
    static void SetMessagePump(std::function<void()> pump);
    // Runs the calling thread's pump once, unless the thread holds a list
    // lock (TZorvikListLock): nothing may re-enter a list half changed.
    static void PumpMessages();

    // Sends one frame; waits for nothing. False when the frame did not go out whole.
    bool Send(TZorvikPack& pack, int seconds);
    // Sends one frame and waits for the answer with the same frame number; the
    // answer replaces pack's content. True once the frame was sent: ErrNo -1
    // then means that no answer came.
    bool Request(TZorvikPack& pack, int seconds);
    // As Request, with an attachment in both directions: attachment is sent as
    // part 2 and replaced by the answer's part 2 when it has one.
    bool RequestEx(TZorvikPack& pack, std::string& attachment, int seconds);
    // Waits for the next frame of any number; sends nothing. False at the time-out.
    bool Receive(TZorvikPack& pack, std::string& attachment, int seconds);

    int Group = 0;
    // Frame number of the last frame sent (0 before the first).
    uint64_t SendSeq() const { return sendSeq_; }

    // Pool bookkeeping (any thread): a client is idle while nobody holds it.
    bool Idle() const { return !claimed_.load(); }
    bool TryClaim();
    void Release();

private:
    struct Answer {
        int64_t number = 0;
        std::string body;
        std::string part2;
    };
    enum class ReadResult { Frame, TimedOut, Failed };

    bool SendFrame(TZorvikPack& pack, std::string_view attachment, int seconds);
    bool Exchange(TZorvikPack& pack, std::string* attachment, int seconds);
    // Reads frames until one is whole (or, with wanted > 0, one with that number).
    ReadResult ReadFrame(Answer& answer, int64_t wanted, uint64_t deadline, int seconds);
    // Closes the connection after a broken exchange, naming what broke.
    void Fail(const std::string& why);

    uint64_t sendSeq_ = 0;
    std::atomic<bool> claimed_{false};
};

}  // namespace Client::Lib
