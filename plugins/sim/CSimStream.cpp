/*
 * Turns a moment in time into a picture and its captions, for a live channel or a played
 * recording. Nothing ticks here: a PTZ turn or a playback is stored as a starting value plus the
 * time it held, and the present value is computed when asked for. A change therefore first folds
 * the elapsed part into the stored value, as Turn and Reanchor do. Render combines ShotAt with
 * Picture. Public methods take lock_ for the changing state; PlaceAt, MediaMsLocked, Reanchor and
 * StateText expect it to be held already.
 */
#include "plugins/sim/CSimStream.h"

#include "plugins/sim/SimTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Plugins::Sim {
namespace {

struct Resolution {
    const char* name;
    int width;
    int height;
};
constexpr Resolution kSizes[] = {{"QCIF", 176, 144}, {"CIF", 352, 288}, {"D1", 704, 576}};
constexpr int kMainFps = 25;
constexpr int kSubFps = 12;
// PTZ head speed in degrees a second.
constexpr double kTurnRate = 20.0;

const Resolution* FindSize(const std::string& name) {
    for (const Resolution& r : kSizes)
        if (name == r.name) return &r;
    return nullptr;
}

// Negative when to lies before from. The callers clamp that to 0, since the moment asked for can
// be older than the last change.
int64_t MsBetween(SteadyTime from, SteadyTime to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

std::string Signed(const char* name, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%+ld", name, value);
    return text;
}

}  // namespace

CSimStream::CSimStream(Kind kind, const SimStreamSource& source) : kind_(kind), source_(source) {
    const bool sub = source.codeType == 1;
    resolution_ = sub ? "QCIF" : "CIF";
    // Both names above are in kSizes, so the pointer needs no null check.
    const Resolution* size = FindSize(resolution_);
    picture_ = std::make_shared<CSimPicture>(size->width, size->height, sub ? kSubFps : kMainFps);
    started_ = std::chrono::steady_clock::now();
    anchorAt_ = started_;
}

std::shared_ptr<CSimStream> CSimStream::Live(const SimStreamSource& source, std::chrono::seconds clockOffset) {
    // The constructor is private, so make_shared cannot reach it. No other thread has the stream
    // yet, so clockOffset_ is set without the lock.
    std::shared_ptr<CSimStream> stream(new CSimStream(Kind::Live, source));
    stream->clockOffset_ = clockOffset;
    return stream;
}

std::shared_ptr<CSimStream> CSimStream::Playback(const SimStreamSource& source, std::time_t fileStart,
                                                 int64_t durationMs, int64_t startMs) {
    std::shared_ptr<CSimStream> stream(new CSimStream(Kind::Playback, source));
    stream->fileStart_ = fileStart;
    // At least 1 ms, because PositionPercent divides by it.
    stream->durationMs_ = std::max<int64_t>(durationMs, 1);
    stream->anchorMs_ = std::clamp<int64_t>(startMs, 0, stream->durationMs_);
    return stream;
}

std::shared_ptr<const CSimPicture> CSimStream::Picture() const {
    std::lock_guard lock(lock_);
    return picture_;
}

bool CSimStream::SetResolution(const std::string& name) {
    const Resolution* size = FindSize(name);
    if (!size) return false;
    std::lock_guard lock(lock_);
    resolution_ = size->name;
    // A new picture object replaces the old one, so a thread still drawing with the old pointer is
    // undisturbed. The frame rate is kept, which leaves picture numbers valid across the change.
    picture_ = std::make_shared<CSimPicture>(size->width, size->height, picture_->Fps());
    return true;
}

std::string CSimStream::ResolutionName() const {
    std::lock_guard lock(lock_);
    return resolution_;
}

void CSimStream::SetPaneSize(int width, int height) {
    std::lock_guard lock(lock_);
    paneWidth_ = width;
    paneHeight_ = height;
}

void CSimStream::PaneSize(int& width, int& height) const {
    std::lock_guard lock(lock_);
    width = paneWidth_;
    height = paneHeight_;
}

void CSimStream::Set(SimSwitch which, bool on) {
    std::lock_guard lock(lock_);
    switches_[which] = on;
}

bool CSimStream::Get(SimSwitch which) const {
    std::lock_guard lock(lock_);
    auto it = switches_.find(which);
    return it != switches_.end() && it->second;
}

// Adds the turn since turnSince_ to the stored place without storing the result. Two seconds to
// the right from pan 350 give 350 + 40 = 390, which fmod brings to 30; to the left pan may go
// negative, as fmod keeps the sign. Tilt stops at -90 and 90.
CSimStream::Place CSimStream::PlaceAt(SteadyTime when) const {
    Place place = place_;
    if (turnX_ != 0 || turnY_ != 0) {
        const double seconds = std::max<int64_t>(0, MsBetween(turnSince_, when)) / 1000.0;
        place.pan = std::fmod(place.pan + turnX_ * kTurnRate * seconds, 360.0);
        place.tilt = std::clamp(place.tilt + turnY_ * kTurnRate * seconds, -90.0, 90.0);
    }
    return place;
}

void CSimStream::Turn(int dx, int dy, SteadyTime now) {
    std::lock_guard lock(lock_);
    // The place reached so far is stored before the direction changes; otherwise the old turn's
    // time would be counted in the new direction.
    place_ = PlaceAt(now);
    turnX_ = std::clamp(dx, -1, 1);
    turnY_ = std::clamp(dy, -1, 1);
    turnSince_ = now;
}

void CSimStream::StopTurn(SteadyTime now) { Turn(0, 0, now); }

void CSimStream::Zoom(int steps) {
    std::lock_guard lock(lock_);
    place_.zoom = std::clamp(place_.zoom + steps, 1, 16);
}

void CSimStream::Preset(int kind, int number, SteadyTime now) {
    std::lock_guard lock(lock_);
    if (kind == 0) {
        presets_[number] = PlaceAt(now);
    } else if (kind == 1) {
        presets_.erase(number);
    } else if (kind == 2) {
        auto it = presets_.find(number);
        if (it == presets_.end()) return;
        place_ = it->second;
        // A turn still running ends here, or PlaceAt would add its elapsed time to the recalled
        // place.
        turnX_ = turnY_ = 0;
    }
}

void CSimStream::SetCruise(int route) {
    std::lock_guard lock(lock_);
    cruise_ = route;
}

void CSimStream::MarkAlarm(SteadyTime until) {
    std::lock_guard lock(lock_);
    alarmUntil_ = until;
}

// The anchor plus real time scaled by a power of two: after 1000 ms, level 2 has moved 4000 and
// level -2 has moved 250. The result does not pass the end, and a pause returns the anchor itself.
int64_t CSimStream::MediaMsLocked(SteadyTime now) const {
    if (paused_) return anchorMs_;
    const int64_t elapsed = std::max<int64_t>(0, MsBetween(anchorAt_, now));
    const int64_t moved = speedLevel_ >= 0 ? elapsed << speedLevel_ : elapsed >> -speedLevel_;
    return std::min(durationMs_, anchorMs_ + moved);
}

void CSimStream::Reanchor(SteadyTime now) {
    // Must come before anchorAt_ moves, as MediaMsLocked measures from the old one.
    anchorMs_ = MediaMsLocked(now);
    anchorAt_ = now;
}

void CSimStream::SetSpeed(int code, SteadyTime now) {
    std::lock_guard lock(lock_);
    // Time played so far counts at the old speed. During a pause this only moves anchorAt_, so the
    // paused time is not made up on resume.
    Reanchor(now);
    switch (code) {
        case 0:
            speedLevel_ = 0;
            break;
        case 1:
            speedLevel_ = std::min(speedLevel_ + 1, 4);
            break;
        case -1:
            speedLevel_ = std::max(speedLevel_ - 1, -4);
            break;
        case 2:
            paused_ = true;
            break;
        case 3:
            paused_ = false;
            speedLevel_ = 0;
            break;
        case 4:
            paused_ = true;
            // One picture forward, 1000 / 25 = 40 ms at the main frame rate.
            anchorMs_ = std::min(durationMs_, anchorMs_ + 1000 / picture_->Fps());
            break;
        default:
            break;
    }
}

void CSimStream::SeekPercent(int percent, SteadyTime now) {
    std::lock_guard lock(lock_);
    anchorMs_ = durationMs_ * std::clamp(percent, 0, 100) / 100;
    anchorAt_ = now;
}

int CSimStream::PositionPercent(SteadyTime now) const {
    std::lock_guard lock(lock_);
    // For playbacks only, whose duration is at least 1; a live stream's stays 0.
    return static_cast<int>(MediaMsLocked(now) * 100 / durationMs_);
}

int64_t CSimStream::MediaMs(SteadyTime now) const {
    std::lock_guard lock(lock_);
    return MediaMsLocked(now);
}

// Gives the caption words in a fixed order, such as "REC P+30 T-10 Z2 ALARM" for a live channel or
// "X1/4" for a playback at level -2.
std::string CSimStream::StateText(SteadyTime when) const {
    static const std::pair<SimSwitch, const char*> kWords[] = {{SimSwitch::Record, "REC"},  {SimSwitch::Sound, "SOUND"},
                                                               {SimSwitch::Talk, "TALK"},   {SimSwitch::Light, "LIGHT"},
                                                               {SimSwitch::Wiper, "WIPER"}, {SimSwitch::Scan, "SCAN"}};
    std::string text;
    auto add = [&text](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
    for (const auto& [which, word] : kWords) {
        auto it = switches_.find(which);
        if (it != switches_.end() && it->second) add(word);
    }
    if (kind_ == Kind::Live) {
        const Place place = PlaceAt(when);
        add(Signed("P", std::lround(place.pan)) + " " + Signed("T", std::lround(place.tilt)) + " Z" +
            std::to_string(place.zoom));
        if (cruise_ != 0) add("CRUISE " + std::to_string(cruise_));
        if (when < alarmUntil_) add("ALARM");
    } else {
        add(paused_            ? "PAUSE"
            : speedLevel_ >= 0 ? "X" + std::to_string(1 << speedLevel_)
                               : "X1/" + std::to_string(1 << -speedLevel_));
    }
    return text;
}

SimShot CSimStream::ShotAt(SteadyTime when) const {
    std::lock_guard lock(lock_);
    SimShot shot;
    char title[96];
    std::snprintf(title, sizeof title, "CH%02d %s%s", source_.channelIndex, source_.hostIp.c_str(),
                  kind_ == Kind::Playback ? " PLAYBACK" : "");
    shot.caption.title = title;
    shot.caption.state = StateText(when);
    const int fps = picture_->Fps();
    if (kind_ == Kind::Live) {
        const int64_t elapsed = std::max<int64_t>(0, MsBetween(started_, when));
        shot.index = elapsed * fps / 1000;
        // Carries the steady-clock moment over to calendar time by its distance from now, then
        // shifts it by the device's clock offset.
        const auto wall =
            std::chrono::system_clock::now() + clockOffset_ +
            std::chrono::duration_cast<std::chrono::system_clock::duration>(when - std::chrono::steady_clock::now());
        shot.caption.clock = FormatTime(std::chrono::system_clock::to_time_t(wall));
    } else {
        const int64_t media = MediaMsLocked(when);
        shot.index = media * fps / 1000;
        shot.caption.clock = FormatTime(fileStart_ + static_cast<std::time_t>(media / 1000));
    }
    return shot;
}

RgbImage CSimStream::Render(SteadyTime when, int width, int height) const {
    SimShot shot = ShotAt(when);
    // ShotAt has released lock_ by now, so drawing does not hold up other threads; the shared
    // pointer keeps the picture alive meanwhile.
    return Picture()->DrawRgb(shot.index, shot.caption, width, height);
}

}  // namespace Plugins::Sim
