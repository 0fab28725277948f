/*
 * Runs Step in a loop on a thread of its own, with a pause that Wake or Stop can cut short.
 */
#include "client/core/Unit_Handler_ClientThread.h"

#include "zorvik/base/ErrorText.h"

#include <chrono>
#include <exception>

namespace Client {

TClientThread::~TClientThread() {
    // A derived class stops its thread in its own destructor; this is the net.
    if (thread_.joinable()) {
        stopping_ = true;
        Wake();
        thread_.join();
    }
}

void TClientThread::Resume() {
    // Does nothing when already started, and a stopped thread cannot be started again.
    if (thread_.joinable() || stopping_) return;
    thread_ = std::thread([this] { Loop(); });
}

void TClientThread::Stop() {
    stopping_ = true;
    BeforeStop();
    Wake();
    // A thread cannot join itself, so a Stop from inside Step only sets the flags.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TClientThread::Wake() {
    std::lock_guard guard(lock_);
    woken_ = true;
    wake_.notify_all();
}

void TClientThread::Loop() {
    while (!stopping_) {
        try {
            Step();
        } catch (...) {
            Zorvik::ReportFailure("TClientThread::Step", Zorvik::CurrentExceptionText() + "; the next step runs");
        }
        ++steps_;
        std::unique_lock guard(lock_);
        // woken_ keeps a Wake that came during Step, so the following pause ends at once.
        wake_.wait_for(guard, std::chrono::milliseconds(intervalMs_.load()), [this] { return woken_ || stopping_; });
        woken_ = false;
    }
}

}  // namespace Client
