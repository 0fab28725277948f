#pragma once
// The playback module: the organisation tree and search conditions on the
// right, up to 36 playback panes with their control bar, and under them the
// found-file list or the time axis; a second page browses found pictures.
//
// GUI thread. Other threads reach it only through posted window messages.

#include "client/playback/Unit_VOD_PlayFile.h"
#include "client/playback/Unit_VOD_FoundFiles.h"
#include "client/playback/Unit_VOD_PaneControls.h"
#include "client/playback/Unit_VOD_ProgressTrack.h"
#include "client/playback/Unit_VOD_QuickStrip.h"
#include "client/playback/Unit_VOD_SearchConditions.h"
#include "client/playback/Unit_VOD_SearchTabs.h"
#include "client/playback/Unit_VOD_WaitBox.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace Client {

class TCheckGrid;
class TForm_QuickPicture;
class TForm_RePlay_Picture;
class TForm_RePlay_PlaySpeed;
class TForm_RePlay_TimeAxis;
class TForm_Replay_QuickPicture;
class TRePlayModule;
class TVODFullScreen;
class TVODPaneLayout;
class TVODSpeedPopup;
class TVODUpkeep;

class TForm_RePlay : public QWidget {
    Q_OBJECT
public:
    explicit TForm_RePlay(TRePlayModule& module, QWidget* parent = nullptr);
    ~TForm_RePlay() override;

    // Escape of the main window. GUI thread.
    void LeaveFullScreen();
    // The main window leaves the module for good. GUI thread.
    void StopTimers();
    // Keys forwarded by the main window; true when one was handled. GUI thread.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The parts a test reaches. GUI thread.
    TCheckGrid* Grid() const { return grid_; }
    TForm_RePlay_TimeAxis* TimeAxis() const { return timeAxis_; }
    TForm_RePlay_Picture* PicturePage() const { return picturePage_; }
    TVODUpkeep& Upkeep() { return *upkeep_; }
    // Searches and quick-picture requests wait in it (tests turn it off).
    TVODWaitBox& WaitBox() { return waitBox_; }
    // The speed pop-up; null before its first use.
    TForm_RePlay_PlaySpeed* SpeedPopup() const;
    // The viewer of one quick picture; null before the first thumbnail click.
    TForm_QuickPicture* QuickViewer() const { return quick_->Viewer(); }
    bool QuickPicturesShown() const { return quick_->Shown(); }
    // Runs the quick-picture dialog; true on OK (tests answer it themselves).
    std::function<bool(TForm_Replay_QuickPicture& dialog)> RunQuickDialog;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildRightColumn();
    // The module tabs stand one above the other in a strip at the right edge.
    void BuildModuleTabs(QHBoxLayout* sides);
    // The day calendar of the time axis, or the range pickers of the other searches.
    void BuildDates(QVBoxLayout* column);
    void BuildVideoPage();
    void BuildControlBar();
    void BuildProgressTrack();
    void BuildBottom();
    void BuildQuickStrip();
    void BuildPicturePage();
    void ApplyPictures();
    void RouteSearch();
    void RouteFoundFiles();
    void RouteQuickStrip();
    void RoutePaneControls();
    void RouteTabs();
    void RouteControlBar();
    void RouteUpkeep();
    // The answer of a search has been filed: its view shows it.
    void ShowFound(TVODSearchMode mode);
    QToolButton* ImageButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {});
    static void CompactBar(QHBoxLayout* bar);

    TRePlayModule& module_;
    TVODSearchWidgets conditions_;
    TVODTabWidgets tabWidgets_;
    TVODWaitBox waitBox_;
    std::unique_ptr<TVODSearchConditions> search_;
    std::unique_ptr<TVODFoundFiles> foundFiles_;
    std::unique_ptr<TVODQuickStrip> quick_;
    std::unique_ptr<TVODPaneControls> controls_;
    std::unique_ptr<TVODSearchTabs> tabs_;
    std::unique_ptr<TVODProgressTrack> track_;
    std::unique_ptr<TVODPaneLayout> panes_;
    std::unique_ptr<TVODFullScreen> fullScreen_;
    std::unique_ptr<TVODSpeedPopup> speed_;
    std::unique_ptr<TVODUpkeep> upkeep_;
    QWidget* rightColumn_ = nullptr;
    TForm_RePlay_Picture* picturePage_ = nullptr;
    QWidget* paneHost_ = nullptr;
    QWidget* controlBar_ = nullptr;
    QWidget* bottom_ = nullptr;
    TForm_RePlay_TimeAxis* timeAxis_ = nullptr;
    TCheckGrid* grid_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* progressDone_ = nullptr;
    QWidget* progressNode_ = nullptr;
    QToolButton* soundButton_ = nullptr;
    QMenu* paneMenu_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QWidget* quickStrip_ = nullptr;
    std::vector<QLabel*> quickImages_;
    bool firstShow_ = true;
};

}  // namespace Client
