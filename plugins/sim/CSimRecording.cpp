/*
 * Records a stream in real time on a thread of its own. Start opens the file and launches Loop,
 * which wakes regularly and lets the writer pull the pictures due by now through a callback.
 * Finish stops the loop, joins it and then closes the file. The lock guards the running flag and
 * the error, while the writer belongs to the thread until the join.
 */
#include "plugins/sim/CSimRecording.h"

#include "converter/CStreamWriter.h"

namespace Plugins::Sim {
namespace {

// How often the writer thread encodes what has come due.
constexpr auto kWriteEvery = std::chrono::milliseconds(200);

}  // namespace

struct CSimRecording::Writer {
    std::shared_ptr<const CSimPicture> picture;
    Convexa::CStreamWriter writer;
    Writer(std::shared_ptr<const CSimPicture> shown, const Convexa::StreamGenSettings& settings)
        : picture(std::move(shown)), writer(settings) {}
};

CSimRecording::CSimRecording(std::shared_ptr<CSimStream> stream, std::string fileName)
    : stream_(std::move(stream)), fileName_(std::move(fileName)) {}

CSimRecording::~CSimRecording() {
    std::string ignored;
    Finish(ignored);
}

bool CSimRecording::Start(std::string& error) {
    std::shared_ptr<const CSimPicture> picture = stream_->Picture();
    Convexa::StreamGenSettings settings;
    settings.width = picture->Width();
    settings.height = picture->Height();
    settings.fps = picture->Fps();
    writer_ = std::make_unique<Writer>(picture, settings);
    if (!writer_->writer.Open(fileName_)) {
        error = writer_->writer.LastError();
        writer_.reset();
        return false;
    }
    // Set before the thread starts, because Loop reads it without the lock.
    started_ = std::chrono::steady_clock::now();
    running_ = true;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

bool CSimRecording::Finish(std::string& error) {
    {
        std::lock_guard lock(lock_);
        // After a failed Start there is no writer, and this return keeps the code below from using
        // it.
        if (!running_) return !failed_;
        running_ = false;
    }
    changed_.notify_all();
    // Joined without the lock, which Loop needs to end, and before Close, because Loop writes
    // without the lock.
    if (thread_.joinable()) thread_.join();
    if (!writer_->writer.Close() && !failed_) {
        failed_ = true;
        error_ = writer_->writer.LastError();
    }
    error = error_;
    return !failed_;
}

void CSimRecording::Loop() {
    const SteadyTime started = started_;
    auto draw = [this, started](int64_t index, uint8_t* y, uint8_t* u, uint8_t* v) {
        // Picture 50 at 25 fps belongs 2000 ms after the start. The stream is asked for its
        // picture at that moment, so a late write still records the right one.
        const auto at = started + std::chrono::milliseconds(index * 1000 / writer_->picture->Fps());
        SimShot shot = stream_->ShotAt(at);
        writer_->picture->Draw(shot.index, shot.caption, y, u, v);
    };
    std::unique_lock lock(lock_);
    bool more = true;
    while (more) {
        more = running_;
        // A stop during this wait leaves more true for the round, so the time up to the stop is
        // still written.
        if (more) changed_.wait_for(lock, kWriteEvery);
        lock.unlock();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        bool ok = writer_->writer.WriteUntil(elapsed, draw);
        lock.lock();
        if (!ok) {
            // running_ stays true, so Finish still joins the thread and closes the file, and keeps
            // this first error.
            failed_ = true;
            error_ = writer_->writer.LastError();
            return;
        }
        more = more && running_;
    }
}

}  // namespace Plugins::Sim
