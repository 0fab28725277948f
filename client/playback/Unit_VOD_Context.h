#pragma once
// One playback pane: a framed panel with a tag bar (caption and five
// buttons), a video window the plug-in draws into, a zoom slider, and the
// pane's player. The widgets belong to the host panel; the pane owns only its
// player and the copy of the file it plays.
//
// GUI thread only; WindowHandle may be read by any thread.

#include "client/playback/Unit_VOD_Layout.h"
#include "client/playback/Unit_VOD_Play.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class QWidget;

namespace Client {

class TVODContextList;
class TVODEnv;

class TVODContext : public QObject {
    Q_OBJECT
public:
    static constexpr int kTagHeight = 18;
    static constexpr int kBorder = 3;
    enum Button { Snapshot, RecordButton, DownloadButton, FullScreen, Close, ButtonCount };

    TVODContext(TVODEnv& env, TVODContextList* list);
    ~TVODContext() override;

    void BuildPanels(QWidget* host, QMenu* menu, int aspect);
    bool PlayFile(const TVODPlayFile& file);
    // Stops what the pane plays and plays file instead, its title bar updated.
    void PlayInstead(const TVODPlayFile& file);
    void StopPlay();
    void Arrange(bool showTag);
    void UpdateTag();
    void Select();
    void ZoomOn();
    void ZoomOff();
    // Zoom slider released at position p.
    void ZoomTo(int position);
    void ClickButton(Button button);

    TVODPlay Play;
    int PaneNumber = 0;
    bool Selected = false;
    bool ShowTag = true;
    bool ZoomMode = false;
    int Aspect = 0;

    QFrame* Outer() const { return outer_; }
    QWidget* Video() const { return video_; }
    QLabel* Caption() const { return caption_; }
    QSlider* Slider() const { return slider_; }
    QToolButton* ButtonAt(Button b) const { return buttons_[b]; }
    // Glyph number each button shows (image-list index).
    int Glyph(Button b) const { return glyphs_[b]; }
    uintptr_t WindowHandle() const { return handle_.load(); }
    const TVODPlayFile& File() const { return file_; }
    // Border colour as 0xRRGGBB.
    void SetBorderColour(unsigned rgb);
    unsigned BorderColour() const { return border_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGlyph(Button b, int glyph);
    void ShowBackground(bool shown);

    TVODEnv& env_;
    TVODContextList* list_;
    TVODPlayFile file_;
    QFrame* outer_ = nullptr;
    QWidget* tag_ = nullptr;
    QLabel* caption_ = nullptr;
    QWidget* container_ = nullptr;
    QWidget* video_ = nullptr;
    QLabel* background_ = nullptr;
    QSlider* slider_ = nullptr;
    QMenu* menu_ = nullptr;
    QToolButton* buttons_[ButtonCount] = {};
    int glyphs_[ButtonCount] = {0, 3, 6, 12, 15};
    std::atomic<uintptr_t> handle_{0};
    unsigned border_ = 0x4F535C;
    bool pictureDrag_ = false;
    bool paneDragArmed_ = false;
    bool skipNextPress_ = false;
    QPoint* dragFrom_ = nullptr;
};

}  // namespace Client
