#pragma once
// The playback window's tabs and what a search is for by them: the module
// tabs at the right edge ("视频", "图片") switch between the video page
// and the picture page, the view tabs over the search conditions between
// the time axis and the found-file list. Each switch shows the pages,
// date pickers and panels of its tab and stores the search mode and time
// row in the module, where the control callback reads them.
//
// GUI thread.

#include "client/playback/Unit_VOD_Search.h"

#include <functional>

class QStackedWidget;
class QToolButton;
class QWidget;

namespace Client {

class TRePlayModule;

struct TVODTabWidgets {
    QToolButton* Video = nullptr;  // the module tabs
    QToolButton* Picture = nullptr;
    QToolButton* TimeAxis = nullptr;  // the view tabs, over the video page only
    QToolButton* FileList = nullptr;
    QWidget* ViewTabs = nullptr;
    QStackedWidget* Pages = nullptr;  // the video page or the picture page
    QWidget* VideoPage = nullptr;
    QWidget* PicturePage = nullptr;
    QStackedWidget* Dates = nullptr;  // the day calendar or the range pickers
    QWidget* Calendar = nullptr;
    QWidget* Pickers = nullptr;
    QWidget* KeyStr = nullptr;        // the key-word box: recordings only
    QStackedWidget* Views = nullptr;  // the time axis (0) or the found-file list (1)
    QWidget* Progress = nullptr;      // the progress track: the found-file list's only
};

class TVODSearchTabs {
public:
    // The view tabs' height is the one the window has given them. GUI thread.
    TVODSearchTabs(TRePlayModule& module, const TVODTabWidgets& widgets);

    // The selected time-axis row; none when empty. GUI thread.
    std::function<int()> TimeRow;
    // The search conditions offer the locations of recordings or of pictures. GUI thread.
    std::function<void(bool pictures)> RefillLocations;
    // A switch of the view hides the quick-picture strip. GUI thread.
    std::function<void()> HideQuickStrip;

    // GUI thread.
    void SelectVideoPage();
    void SelectPicturePage();
    void SelectTimeAxis();
    void SelectFileList();
    // What a search is for by the tabs checked. GUI thread.
    TVODSearchMode Mode() const;
    // Stores the mode and the time row in the module. GUI thread.
    void Store();

private:
    void SelectView(bool timeAxis);

    TRePlayModule& module_;
    TVODTabWidgets w_;
    int viewTabsHeight_;
};

}  // namespace Client
