/*
 * Keeps the panes of the playback window and decides where they lie in the host panel. Init stores
 * the host and creates the panes; Layout does nothing until a host is set. A pane's PaneNumber
 * equals its index in panes_: AddPane establishes this, Swap preserves it, and a pane passes the
 * number to Select. Layout and ToggleEnlarge set frame rectangles and then call Arrange to fit the
 * contents.
 */
#include "client/playback/Unit_VOD_ContextList.h"

#include "zorvik/base/ErrorText.h"

#include <QFrame>
#include <QWidget>

namespace Client {

// The caller holds lock_. The number is taken before the push, so the first pane gets 0.
void TVODContextList::AddPane() {
    auto pane = std::make_unique<TVODContext>(env_, this);
    pane->PaneNumber = int(panes_.size());
    if (host_) pane->BuildPanels(host_, menu_, aspect_);
    panes_.push_back(std::move(pane));
}

void TVODContextList::Init(QWidget* host, QMenu* menu, int aspect) {
    std::lock_guard guard(lock_);
    host_ = host;
    menu_ = menu;
    aspect_ = aspect;
    while (int(panes_.size()) < kPanes) AddPane();
}

void TVODContextList::Layout(int count) {
    std::lock_guard guard(lock_);
    if (!TVODLayout::IsLayout(count) || !host_) return;
    // New rectangles replace the enlarged one, so the enlargement ends and saved_ no longer
    // counts.
    enlarged_ = 0;
    layout_ = count;
    while (int(panes_.size()) < count) AddPane();
    // Height 0 takes the panes beyond count out of view; the loop below gives the others their
    // rectangles.
    for (auto& pane : panes_)
        pane->Outer()->setGeometry(pane->Outer()->x(), pane->Outer()->y(), pane->Outer()->width(), 0);
    auto rects = TVODLayout::Rects(count, host_->width(), host_->height());
    for (int i = 0; i < count && i < int(panes_.size()); ++i) {
        const TPaneRect& r = rects[i];
        panes_[i]->Outer()->setGeometry(r.Left, r.Top, r.Width, r.Height);
        panes_[i]->Outer()->show();
        panes_[i]->Arrange(panes_[i]->ShowTag);
    }
    if (count == 1) {
        ResetZoom();
        selected_ = 0;
        return;
    }
    for (auto& pane : panes_) pane->Arrange(pane->ShowTag);
    if (count != 25) ResetZoom();
}

void TVODContextList::ApplyLayout() {
    if (TVODLayout::IsLayout(layout_)) Layout(layout_);
}

// An index out of range clears the highlights but leaves selected_ unchanged. A pane enlarged in
// full screen gets no highlight colour.
void TVODContextList::Select(int index) {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_) {
        pane->Selected = false;
        pane->SetBorderColour(0x4F535C);
    }
    if (index < 0 || index >= int(panes_.size())) return;
    panes_[index]->Selected = true;
    bool fullScreen = FullScreen && FullScreen();
    if (!(fullScreen && enlarged_ == 1)) panes_[index]->SetBorderColour(0x00C8FA);
    selected_ = index;
}

// The first call saves the current pane's rectangle and lets it fill the host, the second restores
// it; enlarged_ goes 0, 1, 0.
void TVODContextList::ToggleEnlarge() {
    TVODContext* pane = Current();
    if (!pane || !host_) return;
    QFrame* outer = pane->Outer();
    if (enlarged_ == 0) {
        saved_ = {outer->x(), outer->y(), outer->width(), outer->height()};
        outer->setGeometry(0, 0, host_->width(), host_->height());
        outer->raise();
    } else {
        outer->setGeometry(saved_.Left, saved_.Top, saved_.Width, saved_.Height);
    }
    enlarged_ = (enlarged_ + 1) % 2;
    ResetZoom();
    pane->Arrange(pane->ShowTag);
}

TVODContext* TVODContextList::FindByWindow(intptr_t handle) {
    if (handle < 0) return nullptr;
    std::lock_guard guard(lock_);
    for (auto& pane : panes_)
        if (pane->WindowHandle() == uintptr_t(handle)) return pane.get();
    return nullptr;
}

// Switching off and on again resets the slider and the video window while the pane stays in zoom
// mode.
void TVODContextList::ResetZoom() {
    for (auto& pane : panes_)
        if (pane->ZoomMode) {
            pane->ZoomOff();
            pane->ZoomOn();
        }
}

void TVODContextList::StopAll() {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_) {
        try {
            pane->StopPlay();
        } catch (...) {
            // One pane's failure does not keep the others playing.
            Zorvik::ReportFailure("TVODContext::StopPlay", Zorvik::CurrentExceptionText());
        }
    }
}

// Removes from the back, so the numbers of the remaining panes still match their places.
void TVODContextList::Clear() {
    std::lock_guard guard(lock_);
    while (!panes_.empty()) panes_.pop_back();
}

// Swapping panes 2 and 5 puts the former 5 at index 2 with number 2, so index and number still
// agree. Arrange follows because the two frames may differ in size.
void TVODContextList::Swap(TVODContext* a, TVODContext* b) {
    std::lock_guard guard(lock_);
    if (a == b) return;
    std::swap(panes_[a->PaneNumber], panes_[b->PaneNumber]);
    std::swap(a->PaneNumber, b->PaneNumber);
    QRect ra = a->Outer()->geometry(), rb = b->Outer()->geometry();
    a->Outer()->setGeometry(rb);
    b->Outer()->setGeometry(ra);
    a->Arrange(a->ShowTag);
    b->Arrange(b->ShowTag);
}

int TVODContextList::Count() {
    std::lock_guard guard(lock_);
    return int(panes_.size());
}

TVODContext* TVODContextList::Items(int index) {
    std::lock_guard guard(lock_);
    return index >= 0 && index < int(panes_.size()) ? panes_[index].get() : nullptr;
}

int TVODContextList::PlayingCount() {
    std::lock_guard guard(lock_);
    int count = 0;
    for (auto& pane : panes_) count += pane->Play.Playing ? 1 : 0;
    return count;
}

}  // namespace Client
