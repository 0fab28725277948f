#pragma once
// The quick-picture viewer: one picture of a recording, large, in a window
// that stays on top. Its title and the picture drag it; a double click on
// the picture or "打开视频" plays the recording from that picture's moment;
// "打开文件夹" opens the picture's folder. One instance is kept and reused.
//
// GUI thread.

#include "client/playback/Unit_VOD_PlayFile.h"
#include "client/widgets/TitleDrag.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace Client {

class TForm_QuickPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "快照图片(双击此图片可即时播放)";

    explicit TForm_QuickPicture(QWidget* owner = nullptr);

    // Shows the record's picture and keeps a copy of the record.
    void ShowFile(const TVODPlayFile& record);
    const TVODPlayFile& File() const { return file_; }
    // "打开视频" and the double click: asks for the kept record to be played.
    void OpenVideo();
    // "打开文件夹".
    void OpenFolder();

    std::function<void(const TVODPlayFile& record)> PlayRequested;
    std::function<void(const QString& folder)> OpenPath;
    // Pop-up message (kind 2 error).
    std::function<void(const std::string& text, int kind)> Popup;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TVODPlayFile file_;
    QLabel* title_;
    QLabel* titleLabel_;
    QToolButton* close_;
    QLabel* image_;
    QMenu* menu_;
    TTitleDrag drag_;
};

}  // namespace Client
