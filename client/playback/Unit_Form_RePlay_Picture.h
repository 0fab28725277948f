#pragma once
// The picture page of the playback window: the big picture, its toolbar
// (zoom in, zoom out, actual size, delete; turn left, play, turn right;
// print, print set-up, open folder) and the strip of seven thumbnails that
// scrolls through every picture a picture search found.
//
// GUI thread.

#include "client/playback/Unit_VOD_PictureStrip.h"
#include "client/playback/Unit_VOD_PlayFile.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QPrinter;
class QTimer;
class QToolButton;

namespace Client {

class TVODEnv;

class TForm_RePlay_Picture : public QWidget {
    Q_OBJECT
public:
    TForm_RePlay_Picture(TVODPlayFileList& pictures, TVODEnv& env, QWidget* parent = nullptr);
    ~TForm_RePlay_Picture() override;

    // Refills the strip from the found pictures (a picture answer, a delete).
    void ShowPictureStrip();
    void LayoutPictureStrip();
    // One 3 px step of the strip, forward (left) or back (right).
    void ScrollStripLeft();
    void ScrollStripRight();
    void HighlightStripPanel(int index);
    // Reads a picture file into an image when it exists; its hint is the path either way.
    static bool LoadPictureFile(QLabel* image, const QString& path);
    // A click on strip image index (0 to 6).
    void ClickStripImage(int index);

    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    void CentreBigPicture();
    void DeleteClick();
    void DeletePicture(const QString& path);
    void OpenFolder();
    void Print();
    void PrintSetup();
    void StopTimer();

    // The place of a picture on a printed page: doubled while it is smaller
    // than half the page both ways, centred.
    static QRect PrintRect(QSize picture, QSize page);

    QString BigPath() const;
    QLabel* BigPicture() const { return bigImage_; }
    int Highlighted() const { return highlighted_; }
    bool Forward() const { return forward_; }
    bool Back() const { return back_; }
    const TVODPictureStrip& Strip() const { return strip_; }

    // The delete question (default: the client's common dialog); true goes on.
    std::function<bool()> ConfirmDelete;
    // Opens a folder for the operator (default: xdg-open).
    std::function<void(const QString& folder)> OpenPath;
    // Whether a printer is installed (default: the system's printer list).
    std::function<bool()> HasPrinter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildStrip();
    void LayoutToolbar();
    void ApplyChange(const TVODPictureStrip::Change& change);
    void TakeIntoBigPicture(QLabel* image);
    void ClearBigPicture();
    void MoveBigPicture(QPoint globalPos);

    TVODPlayFileList& pictures_;
    TVODEnv& env_;
    TVODPictureStrip strip_;
    // The pictures shown, a copy: the list is refilled by the next answer.
    std::vector<TVODPlayFile> shown_;
    QWidget* area_ = nullptr;
    QLabel* bigImage_ = nullptr;
    QPixmap bigPixmap_;
    QWidget* toolbar_ = nullptr;
    QWidget* stripPanel_ = nullptr;
    QWidget* imageList_ = nullptr;
    std::vector<QFrame*> panels_;
    std::vector<QLabel*> images_;
    QTimer* timer_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    int highlighted_ = -1;
    bool forward_ = false;
    bool back_ = false;
    bool dragging_ = false;
    bool deleting_ = false;
    QPoint dragFrom_;
};

}  // namespace Client
