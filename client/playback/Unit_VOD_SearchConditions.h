#pragma once
// The search side of the playback window: the organisation tree whose
// selected channel is searched, the location, kind and keyword boxes, the
// day calendar and the four pickers. It refills the boxes as the page and
// the location change, turns the conditions into a query of the search
// mode and sends it through TVODSearch; the answer comes later as 0x4D1.
// The window builds the widgets and hands them over.
//
// GUI thread.

#include "client/playback/Unit_VOD_Search.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QElapsedTimer>

#include <functional>

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QTreeWidget;

namespace Client {

class TRePlayModule;

struct TVODSearchWidgets {
    QTreeWidget* Tree = nullptr;
    QComboBox* Location = nullptr;
    QComboBox* Kind = nullptr;
    QLineEdit* KeyStr = nullptr;
    QCalendarWidget* Calendar = nullptr;
    QLabel* CalendarCaption = nullptr;
    QDateEdit* StartDate = nullptr;
    QTimeEdit* StartTime = nullptr;
    QDateEdit* EndDate = nullptr;
    QTimeEdit* EndTime = nullptr;
};

class TVODSearchConditions {
public:
    // The keyword box's first text; searching with it sends no keyword.
    static constexpr const char* kNoKeyword = "请输入关键字";

    // GUI thread.
    TVODSearchConditions(TRePlayModule& module, const TVODSearchWidgets& widgets);

    // Runs the sending step; the window waits in its wait box for the
    // answer. Empty: the step runs at once. GUI thread.
    std::function<void(std::function<void()> step)> RunStep;
    // Called before a file-list search is sent: its rows must not outlive
    // the records the answer frees. GUI thread.
    std::function<void()> ClearFoundFiles;
    // Called before a time-axis or file-list search is sent. GUI thread.
    std::function<void()> HideQuickStrip;

    // Rebuilds the organisation tree from the resource lists. GUI thread.
    void LoadTree();
    // The tree's state pictures, at most once a second. GUI thread.
    void RefreshTreeStates();

    // The location box of the video page (local disk, recording server,
    // recorder) or of the picture page (local disk only), its first entry
    // selected, and the kind box for it. GUI thread.
    void RefillLocations(bool picturePage);
    // The kind box for the selected location and the page. GUI thread.
    void RefillKinds();
    // The caption over the calendar: the month it shows. GUI thread.
    void UpdateCalendarCaption();
    // Each show puts the end pickers at now; the first also puts the start
    // pickers at today's midnight. GUI thread.
    void ResetPickers(bool firstShow);

    // The selected location as sent: 1 local disk, 2 recording server, 3 recorder.
    int Location() const;
    // The code of the selected kind entry. GUI thread.
    int FileKind() const;

    // The conditions as the query of the mode (the time axis asks for the
    // calendar's whole day, the others for the pickers' range); false, with
    // the warning shown, when no channel is selected or the time axis is
    // asked of the recorder or of no row. GUI thread.
    bool MakeQuery(TVODSearchMode mode, int timeRow, TVODSearchQuery& query);
    // Checks the conditions, clears what the answer refills and sends the
    // search; false when refused or nothing was sent. GUI thread.
    bool Start(TVODSearchMode mode, int timeRow);

private:
    std::string TimeText(const QDateEdit* date, const QTimeEdit* time) const;
    void Prepare(TVODSearchMode mode);

    TRePlayModule& module_;
    TVODSearchWidgets w_;
    TVODSearch search_;
    TMyTree tree_;
    QElapsedTimer treeRefreshed_;
    bool picturePage_ = false;
};

}  // namespace Client
