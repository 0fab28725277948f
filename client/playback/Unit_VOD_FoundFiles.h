#pragma once
// The found-file list under the playback panes: the grid's rows show the
// answer of a file-list search, each keeping a copy of its record (the
// search list is freed by the next answer). From it the operator plays one
// row in the current pane, plays the ticked rows in the idle panes,
// downloads a row to the local disk or opens the folder of a local
// recording. The window builds the grid and its menu and hands them over.
//
// GUI thread.

#include "client/playback/Unit_VOD_PlayFile.h"

#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace Client {

class TCheckGrid;
class TRePlayModule;

class TVODFoundFiles {
public:
    // More ticked rows than this, with the panes already playing, are refused.
    static constexpr int kPlayablePanes = 16;

    // GUI thread.
    TVODFoundFiles(TRePlayModule& module, TCheckGrid& grid);

    // Opens a folder in the desktop's file manager; tests replace it. GUI thread.
    std::function<void(const QString& folder)> OpenFolder;

    // One row a record of the list, in list order. GUI thread.
    void Fill(TVODPlayFileList& list);
    void Clear();
    // The record behind a row, or behind the selected row; null when there is none. GUI thread.
    const TVODPlayFile* File(int row) const;
    const TVODPlayFile* Current() const;

    // Stops the current pane and plays the row's record in it; the double
    // click also unticks the row. GUI thread.
    void PlayRow(int row, bool untick);
    // The play button's work on the file-list tab: one ticked row plays in
    // the current pane, several in the idle panes from the first. GUI thread.
    void PlayTicked();
    // Queues the row's recording for download to the local disk. GUI thread.
    void DownloadRow(int row);
    // Opens the folder of the row's local recording. GUI thread.
    void OpenRowFolder(int row);
    // The menu's entries for the selected row: play any row, download a
    // remote one, open the folder of a local one. GUI thread.
    void EnableMenu(QMenu& menu) const;

private:
    TRePlayModule& module_;
    TCheckGrid& grid_;
    // Copies of the shown records, by row.
    std::vector<TVODPlayFile> rows_;
};

}  // namespace Client
