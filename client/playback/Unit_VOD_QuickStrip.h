#pragma once
// The quick pictures under the playback panes: the request for the selected
// time-axis row or found recording (TVODQuickPicture builds it), the strip
// of ten thumbnails the answer (0x4D2) fills, and the viewer a thumbnail
// opens. The window builds the strip and its images and hands them over;
// the search mode and time row come from its tabs with every call.
//
// GUI thread.

#include "client/playback/Unit_VOD_PlayFile.h"
#include "client/playback/Unit_VOD_Search.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QObject;
class QWidget;

namespace Client {

class TForm_QuickPicture;
class TForm_Replay_QuickPicture;
class TRePlayModule;
class TVODFoundFiles;
class TVODSearchConditions;

class TVODQuickStrip {
public:
    // owner parents the dialog and the viewer. GUI thread.
    TVODQuickStrip(TRePlayModule& module, const TVODSearchConditions& conditions, const TVODFoundFiles& files,
                   QWidget& owner, QWidget& strip, std::vector<QLabel*> images);

    // Runs the request dialog; true on OK. GUI thread.
    std::function<bool(TForm_Replay_QuickPicture& dialog)> RunDialog;
    // Runs the sending step; the window waits in its wait box for the
    // answer. Empty: the step runs at once. GUI thread.
    std::function<void(std::function<void()> step)> RunStep;

    // The button "快照": checks the selection, asks the dialog, sends the request. GUI thread.
    void Ask(TVODSearchMode mode, int timeRow);
    // The request of count pictures between start and end ("hh:nn:ss"; the
    // time axis only) for the selection of the mode; false, with the error
    // shown, when there is nothing to picture or nothing was sent. GUI thread.
    bool Request(TVODSearchMode mode, int timeRow, int count, const std::string& start, const std::string& end);
    // The button "快照列表" and the answer: loads the thumbnails of the
    // selection and shows or hides the strip. GUI thread.
    void Toggle(TVODSearchMode mode, int timeRow);
    // Centred in its panel, or hidden. GUI thread.
    void Show(bool shown);
    bool Shown() const { return shown_; }
    // A press on a thumbnail opens its picture in the viewer; false when
    // watched is none of the thumbnails. GUI thread.
    bool PressImage(const QObject* watched);
    // The viewer of one picture; null before the first thumbnail press.
    TForm_QuickPicture* Viewer() const { return viewer_; }

private:
    // The selection of the mode, with the error shown when there is none.
    bool HasSelection(TVODSearchMode mode, int timeRow);
    void Load(TVODSearchMode mode, int timeRow);
    void OpenViewer(const TVODPlayFile& picture);

    TRePlayModule& module_;
    const TVODSearchConditions& conditions_;
    const TVODFoundFiles& files_;
    QWidget& owner_;
    QWidget& strip_;
    std::vector<QLabel*> images_;
    std::vector<TVODPlayFile> thumbnails_;
    bool shown_ = false;
    TForm_QuickPicture* viewer_ = nullptr;
};

}  // namespace Client
