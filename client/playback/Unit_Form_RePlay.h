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

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QHBoxLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QStackedWidget;
class QTableWidget;
class QTimeEdit;
class QTimer;
class QHBoxLayout;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Client {

class TRePlayModule;
class TCheckGrid;
class TForm_RePlay_Picture;
class TForm_RePlay_TimeAxis;
class TVODContext;

class TForm_RePlay : public QWidget {
    Q_OBJECT
public:
    explicit TForm_RePlay(TRePlayModule& module, QWidget* parent = nullptr);
    ~TForm_RePlay() override;

    int GetSearchMode() const;
    int GetSelectedTimeRow() const;
    void SetFullScreenLayout(bool fullScreen);
    // Full screen of the main window with this window's panels; the button
    // and the pane menu toggle it, Escape leaves it.
    void ToggleFullScreen();
    void LeaveFullScreen();
    void StopTimers();
    // Keys forwarded by the main window; true when one was handled.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Tabs and buttons, as the operator clicks them.
    void SelectVideoPage();
    void SelectPicturePage();
    void SelectTimeAxisTab();
    void SelectFileListTab();
    void SetLayout(int count);
    void UpkeepTick();
    TCheckGrid* Grid() const { return grid_; }
    TForm_RePlay_TimeAxis* TimeAxis() const { return timeAxis_; }
    TForm_RePlay_Picture* PicturePage() const { return picturePage_; }
    // The speed pop-up; null before its first use.
    class TForm_RePlay_PlaySpeed* SpeedPopup() const {
        return speedPopup_;
    }
    // Runs the quick-picture dialog; true on OK (tests answer it themselves).
    std::function<bool(class TForm_Replay_QuickPicture& dialog)> RunQuickDialog;
    // The viewer of one quick picture; null before the first thumbnail click.
    class TForm_QuickPicture* QuickViewer() const {
        return quick_->Viewer();
    }
    bool QuickPicturesShown() const { return quick_->Shown(); }
    // Searches and quick-picture requests wait in the wait box (tests turn it off).
    bool UseWaitBox = true;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRightColumn();
    void BuildVideoPage();
    void BuildPicturePage();
    void BuildMenus();
    void ApplyPictures();
    void RouteSearch();
    void RouteFoundFiles();
    void RouteQuickStrip();
    void RoutePaneControls();
    void SwitchFullScreen(bool on);
    void ReapplyLayout();
    void StoreSearchState();
    QToolButton* ImageButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {});
    static void CompactBar(QHBoxLayout* bar);

    TRePlayModule& module_;
    TVODSearchWidgets conditions_;
    std::unique_ptr<TVODSearchConditions> search_;
    std::unique_ptr<TVODFoundFiles> foundFiles_;
    std::unique_ptr<TVODQuickStrip> quick_;
    std::unique_ptr<TVODPaneControls> controls_;
    std::unique_ptr<TVODProgressTrack> track_;
    QWidget* rightColumn_ = nullptr;
    QToolButton* tabVideo_ = nullptr;
    QToolButton* tabPicture_ = nullptr;
    QWidget* viewTabs_ = nullptr;
    QToolButton* tabTime_ = nullptr;
    QToolButton* tabList_ = nullptr;
    QStackedWidget* dates_ = nullptr;
    QWidget* calendarPanel_ = nullptr;
    QWidget* pickerPanel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* videoPage_ = nullptr;
    TForm_RePlay_Picture* picturePage_ = nullptr;
    QWidget* paneHost_ = nullptr;
    QWidget* controlBar_ = nullptr;
    QWidget* bottom_ = nullptr;
    QStackedWidget* bottomViews_ = nullptr;
    TForm_RePlay_TimeAxis* timeAxis_ = nullptr;
    TCheckGrid* grid_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* progressDone_ = nullptr;
    QWidget* progressNode_ = nullptr;
    QWidget* progressBox_ = nullptr;
    QToolButton* soundButton_ = nullptr;
    QMenu* paneMenu_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QTimer* signalTimer_ = nullptr;
    QShortcut* escape_ = nullptr;
    class TForm_RePlay_PlaySpeed* speedPopup_ = nullptr;
    QWidget* quickStrip_ = nullptr;
    std::vector<QLabel*> quickImages_;
    bool firstShow_ = true;
    bool ticking_ = false;
    class TForm_Wait* wait_ = nullptr;
    void RunWait(std::function<void()> step, const char* caption);
};

}  // namespace Client
