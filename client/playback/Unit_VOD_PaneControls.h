#pragma once
// The playback controls over the current pane: the entries of the pane
// menu, the control bar's buttons and the Alt shortcut keys. The play
// button on the file-list tab plays the ticked found recordings when the
// current pane is idle. The window builds the menu and the buttons and
// connects them here.
//
// GUI thread.

#include "client/playback/Unit_VOD_Search.h"

#include <functional>

class QMenu;
class QWidget;

namespace Client {

class TRePlayModule;
class TVODContext;
class TVODFoundFiles;

class TVODPaneControls {
public:
    // owner parents the question before a recording pane is closed. GUI thread.
    TVODPaneControls(TRePlayModule& module, TVODFoundFiles& files, QWidget& owner);

    // Asks whether a pane that records may be closed; tests answer it. GUI thread.
    std::function<bool()> ConfirmCloseRecording;

    // Pane menu entries. GUI thread.
    void Close();
    void CloseAll();
    void Download();
    void PlayPause();
    void Fast();
    void Slow();
    void ToggleTag();
    // Hides every title bar when the menu offered to hide them, else shows them.
    void ToggleAllTags(const QMenu& menu);
    // The entries' texts and states for the current pane, as the menu opens.
    void PrepareMenu(QMenu& menu, bool fullScreen);

    // Control bar buttons. GUI thread.
    void ToggleSound();
    void Pause();
    void Play(TVODSearchMode mode);
    void Stop();
    void OneByOne();
    void ToggleZoom();

    // An Alt shortcut key on the current pane; false when it is none. GUI thread.
    bool AltKey(int key, TVODSearchMode mode);

private:
    // The current pane when it plays; null otherwise.
    TVODContext* Playing();

    TRePlayModule& module_;
    TVODFoundFiles& files_;
};

}  // namespace Client
