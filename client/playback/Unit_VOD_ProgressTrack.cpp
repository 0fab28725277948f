/*
 * Ties the marker and the played part of the track to the current pane in both directions. Update
 * draws them from the pane's Position; MarkerEvent passes the mouse to Press, Move and Release,
 * and Release turns the played width back into a percentage for SetPosition. While dragging_ is
 * set, Update leaves the marker to the mouse.
 */
#include "client/playback/Unit_VOD_ProgressTrack.h"

#include "client/playback/Unit_VOD_ContextList.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace Client {

TVODProgressTrack::TVODProgressTrack(TVODContextList& panes, const TVODTrackWidgets& widgets)
    : panes_(panes), w_(widgets) {}

void TVODProgressTrack::Update() {
    if (dragging_) return;
    TVODContext* pane = panes_.Current();
    const bool playing = pane && pane->Play.Playing;
    // Position is a percentage: 25 on a track 400 wide gives 100, and an idle pane gives 0.
    const int width = playing ? std::clamp(pane->Play.Position.load(), 0, 100) * w_.Track->width() / 100 : 0;
    w_.Done->setFixedWidth(width);
    w_.Marker->move(w_.Done->x() + width, w_.Marker->y());
    const bool sound = playing && pane->Play.SoundOpen;
    w_.Sound->setProperty("picture", sound ? "RePlay_Sound_1" : "RePlay_Sound_0");
    w_.Sound->setChecked(sound);
}

bool TVODProgressTrack::MarkerEvent(const QEvent* event) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            Press(int(mouse->globalPosition().x()));
            return true;
        case QEvent::MouseMove:
            Move(int(mouse->globalPosition().x()));
            return true;
        case QEvent::MouseButtonRelease:
            Release();
            return true;
        default:
            return false;
    }
}

void TVODProgressTrack::Press(int x) {
    TVODContext* pane = panes_.Current();
    dragging_ = pane && pane->Play.Playing;
    from_ = x;
}

void TVODProgressTrack::Move(int x) {
    if (!dragging_) return;
    const int left = std::clamp(w_.Marker->x() + x - from_, w_.Track->x(), w_.Track->x() + w_.Track->width());
    // from_ advances only as far as the marker really moved. If the mouse overshoots the track's
    // end by 20, it must come back 20 before the marker follows again.
    from_ += left - w_.Marker->x();
    w_.Marker->move(left, w_.Marker->y());
    w_.Done->setFixedWidth(left - w_.Done->x());
}

void TVODProgressTrack::Release() {
    dragging_ = false;
    TVODContext* pane = panes_.Current();
    // Playing is tested again because the play may have ended during the drag.
    if (pane && pane->Play.Playing) pane->Play.SetPosition(w_.Done->width() * 100 / w_.Track->width());
}

}  // namespace Client
