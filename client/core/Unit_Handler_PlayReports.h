#pragma once
// The control's two reports on live streams, read record by record:
// "RTV_Play" says whether the stream of a window (PlayWnd) opened, and
// "RTV_GetRateBit" carries its figures (bit rate without blanks, resolution,
// picture values, volume). The pane lists find the pane of each window.
// Any thread.

#include <QMetaObject>
#include <QPointer>

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Client {

namespace Lib {
class TZorvikPack;
}
class TRTVPlay;

struct TPlayReport {
    long long PlayWnd = 0;
    bool Opened = false;
};

struct TStreamFigures {
    std::string RateBit;
    std::string Resolution;
    int Bright = 0, Contrast = 0, Saturation = 0, Hue = 0, Volume = 0;

    // GUI thread: the status refresh reads these fields of the engine.
    void ApplyTo(TRTVPlay& play) const;
};

std::vector<TPlayReport> ReadPlayReports(Lib::TZorvikPack& pack);
std::vector<std::pair<long long, TStreamFigures>> ReadRateBitReports(Lib::TZorvikPack& pack);

// Both reports delivered to the panes of a list (plug-ins' threads): find
// gives the playing pane of a window under lock; an opened stream marks the
// pane connected, a failed one stops the pane and new figures are copied,
// both on the GUI thread. A stream that opens before its start command has
// returned (no pane plays the window yet) is kept in early, for the pane to
// take once the start returns.
template <class TPane, class TFind>
void DeliverPlayReport(Lib::TZorvikPack& pack, std::recursive_mutex& lock, TFind&& find, std::set<long long>& early) {
    for (const TPlayReport& report : ReadPlayReports(pack)) {
        std::lock_guard guard(lock);
        TPane* pane = find(report.PlayWnd);
        if (!pane) {
            if (report.Opened) early.insert(report.PlayWnd);
            continue;
        }
        if (report.Opened) {
            pane->Play->Connected = true;
            continue;
        }
        QPointer<TPane> target(pane);
        QMetaObject::invokeMethod(
            pane,
            [target] {
                if (target) target->StopPlay();
            },
            Qt::QueuedConnection);
    }
}

template <class TPane, class TFind>
void DeliverRateBitReport(Lib::TZorvikPack& pack, std::recursive_mutex& lock, TFind&& find) {
    for (auto& [wnd, figures] : ReadRateBitReports(pack)) {
        std::lock_guard guard(lock);
        TPane* pane = find(wnd);
        if (!pane) continue;
        QPointer<TPane> target(pane);
        QMetaObject::invokeMethod(
            pane,
            [target, figures = figures] {
                if (target) figures.ApplyTo(*target->Play);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace Client
