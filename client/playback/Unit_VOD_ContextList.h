#pragma once
// The playback window's 36 panes: their layouts inside the host panel, the
// selected and the enlarged pane, and the lookups and mass operations of the
// window and the control callback.
//
// GUI thread, except FindByWindow (the control callback's thread).

#include "client/playback/Unit_VOD_Context.h"

#include <memory>
#include <functional>
#include <mutex>
#include <vector>

class QMenu;
class QWidget;

namespace Client {

class TVODEnv;

class TVODContextList {
public:
    static constexpr int kPanes = 36;
    explicit TVODContextList(TVODEnv& env) : env_(env) {}

    void Init(QWidget* host, QMenu* menu, int aspect);
    // Layout of count panes from pane 0; count must be one of the ten.
    void Layout(int count);
    void ApplyLayout();
    void Select(int index);
    void ToggleEnlarge();
    TVODContext* FindByWindow(intptr_t handle);
    void ResetZoom();
    void StopAll();
    void Clear();
    // Exchanges two panes' numbers, places in the list and rectangles.
    void Swap(TVODContext* a, TVODContext* b);

    int Count();
    TVODContext* Items(int index);
    TVODContext* Current() { return Items(selected_); }
    int SelectedIndex() const { return selected_; }
    int LayoutCount() const { return layout_; }
    int Enlarged() const { return enlarged_; }
    // Panes whose player plays.
    int PlayingCount();
    std::function<bool()> FullScreen;

private:
    void AddPane();

    TVODEnv& env_;
    std::recursive_mutex lock_;
    std::vector<std::unique_ptr<TVODContext>> panes_;  // guarded by lock_
    QWidget* host_ = nullptr;
    QMenu* menu_ = nullptr;
    int aspect_ = 0;
    int selected_ = 0;
    int layout_ = 0;
    int enlarged_ = 0;
    TPaneRect saved_;
};

}  // namespace Client
