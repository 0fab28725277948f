#pragma once
// One stream of the simulated device drawn into one window: a live channel
// or the playback of one recording. It keeps what the channel is doing
// (sound, talk, recording, lights, PTZ position) or where the playback is
// (position, speed, pause), and says which picture belongs to any moment.
// Every method may be called from any thread.

#include "plugins/sim/CSimPicture.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Plugins::Sim {

using SteadyTime = std::chrono::steady_clock::time_point;

struct SimStreamSource {
    int64_t window = 0;
    std::string hostId;
    std::string hostIp;
    std::string channelId;
    int channelIndex = 0;
    int codeType = 0;  // 0 main stream, 1 sub-stream
};

struct SimShot {
    int64_t index = 0;
    SimCaption caption;
};

enum class SimSwitch { Sound, Talk, Record, Light, Wiper, Scan };

class CSimStream {
public:
    enum class Kind { Live, Playback };

    // A live channel; clockOffset is added to this machine's clock.
    static std::shared_ptr<CSimStream> Live(const SimStreamSource& source, std::chrono::seconds clockOffset);
    // A recording that starts at fileStart and lasts durationMs, played from startMs.
    static std::shared_ptr<CSimStream> Playback(const SimStreamSource& source, std::time_t fileStart,
                                                int64_t durationMs, int64_t startMs);

    Kind GetKind() const { return kind_; }
    const SimStreamSource& Source() const { return source_; }
    std::shared_ptr<const CSimPicture> Picture() const;
    // "QCIF", "CIF" or "D1"; the picture of a resolution the device does not know stays.
    bool SetResolution(const std::string& name);
    std::string ResolutionName() const;

    SimShot ShotAt(SteadyTime when) const;
    RgbImage Render(SteadyTime when, int width, int height) const;

    // The size of the window it is drawn into, once the screen knows it.
    void SetPaneSize(int width, int height);
    void PaneSize(int& width, int& height) const;

    void Set(SimSwitch which, bool on);
    bool Get(SimSwitch which) const;
    // PTZ: turn (dx, dy in -1..1) until StopTurn; zoom steps; presets.
    void Turn(int dx, int dy, SteadyTime now);
    void StopTurn(SteadyTime now);
    void Zoom(int steps);
    void Preset(int kind, int number, SteadyTime now);  // 0 set, 1 delete, 2 go to
    void SetCruise(int route);
    // Shows "ALARM" in the captions until the time given.
    void MarkAlarm(SteadyTime until);

    // Playback: speed codes 0 normal, 1 faster, -1 slower, 2 pause, 3 resume, 4 one picture.
    void SetSpeed(int code, SteadyTime now);
    void SeekPercent(int percent, SteadyTime now);
    int PositionPercent(SteadyTime now) const;
    int64_t MediaMs(SteadyTime now) const;

private:
    CSimStream(Kind kind, const SimStreamSource& source);
    int64_t MediaMsLocked(SteadyTime now) const;
    void Reanchor(SteadyTime now);
    std::string StateText(SteadyTime when) const;

    struct Place {
        double pan = 0;
        double tilt = 0;
        int zoom = 1;
    };
    Place PlaceAt(SteadyTime when) const;

    const Kind kind_;
    const SimStreamSource source_;
    mutable std::mutex lock_;
    std::shared_ptr<const CSimPicture> picture_;
    std::string resolution_;
    int paneWidth_ = 0;
    int paneHeight_ = 0;
    std::map<SimSwitch, bool> switches_;
    // Live
    SteadyTime started_;
    std::chrono::seconds clockOffset_{0};
    Place place_;
    int turnX_ = 0;
    int turnY_ = 0;
    SteadyTime turnSince_;
    std::map<int, Place> presets_;
    int cruise_ = 0;
    SteadyTime alarmUntil_;
    // Playback
    std::time_t fileStart_ = 0;
    int64_t durationMs_ = 0;
    int64_t anchorMs_ = 0;
    SteadyTime anchorAt_;
    int speedLevel_ = 0;
    bool paused_ = false;
};

}  // namespace Plugins::Sim
