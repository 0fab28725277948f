/*
 * Shows a row of found pictures as small images and one of them large above it, with a toolbar to
 * zoom, delete, print and page through them. ShowPictureStrip takes a snapshot of the shared
 * picture list into shown_, and strip_ works out which entry of it belongs in which panel and
 * where each panel stands. A timer or a click then picks a panel, whose pixmap and path are handed
 * to the big picture. The big label's tooltip holds the path of the current picture, and delete
 * and open folder work from it. ShowPictureStrip has to run before scrolling has pictures to load,
 * and again after the list changes.
 */
#include "client/playback/Unit_Form_RePlay_Picture.h"

#include "client/lib/ZorvikPack.h"
#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/playback/Unit_VOD_ButtonPictures.h"
#include "client/playback/Unit_VOD_Env.h"
#include "client/widgets/Unit_Form_CommonDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace Client {

namespace {

constexpr int kPanelSize = 110;
// The panel side less its 2-pixel border on both sides: 110 - 2 * 2 = 106.
constexpr int kImageSize = 106;
constexpr int kToolbarHeight = 41;
constexpr int kStripHeight = 144;

QString U(const std::string& text) { return QString::fromStdString(text); }

// The style is bound to the object name, so child widgets do not inherit the background. The name
// must therefore differ from those of the children.
QWidget* Panel(const char* name, QWidget* parent, const char* colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QString("QWidget#%1 { background: %2; }").arg(name, colour));
    return panel;
}

// Reads the object name to build its selector, so the panel must be named before the first call.
// Each call replaces the whole style, background included.
void Border(QFrame* panel, const char* colour) {
    panel->setStyleSheet(
        QString("QFrame#%1 { background: #808080; border: 2px solid %2; }").arg(panel->objectName(), colour));
}

}  // namespace

TForm_RePlay_Picture::TForm_RePlay_Picture(TVODPlayFileList& pictures, TVODEnv& env, QWidget* parent)
    : QWidget(parent), pictures_(pictures), env_(env), strip_(kPanelSize) {
    setObjectName("RzPanel_Image");
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("QWidget#RzPanel_Image { background: #202020; }");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    area_ = Panel("RzPanel_ImageMain", this, "#808080");
    // The page filters the events of its parts instead of subclassing them: resizes of the area,
    // the toolbar and the strip, and mouse presses on the images, all arrive in eventFilter.
    area_->installEventFilter(this);
    bigImage_ = new QLabel(area_);
    bigImage_->setObjectName("Image_Big");
    bigImage_->installEventFilter(this);
    column->addWidget(area_, 1);
    BuildToolbar();
    column->addWidget(toolbar_);
    BuildStrip();
    column->addWidget(stripPanel_);

    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(50);
    // Holding a button or running playback only sets a flag; the scrolling happens here, up to 20
    // steps a second. Going back slides the strip to the right, going forward slides it to the
    // left. With both flags clear a tick does nothing.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (back_) ScrollStripRight();
        if (forward_) ScrollStripLeft();
    });
    timer_->start();

    // The question, the file manager and the printer test are callables that can be replaced from
    // outside. ConfirmDelete may be empty, which counts as a yes; OpenPath and HasPrinter are
    // called unchecked and must stay set.
    ConfirmDelete = [this] {
        return ShowCommonDialog(this, QString::fromUtf8("提示"), QString::fromUtf8("确认删除？")) ==
               TForm_CommonDialog::kOK;
    };
    OpenPath = [](const QString& folder) { QProcess::startDetached("xdg-open", {folder}); };
    HasPrinter = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
}

// Destroying printer_ needs the complete QPrinter type, which is included here.
TForm_RePlay_Picture::~TForm_RePlay_Picture() = default;

void TForm_RePlay_Picture::BuildToolbar() {
    toolbar_ = Panel("RzPanel14", this, "#2d3134");
    toolbar_->setFixedHeight(kToolbarHeight);
    toolbar_->installEventFilter(this);
    auto button = [this](const char* name, const char* text, const char* hint) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        b->setFixedSize(b->sizeHint().expandedTo(QSize(32, 28)));
        // "Image_Image_Big" shows the picture "RePlay_Image_Big".
        TVODButtonPictures::Apply(b, QString(name).replace("Image_Image_", "RePlay_Image_"), QSize(26, 26));
        b->setFixedSize(32, 32);
        return b;
    };
    connect(button("Image_Image_Big", "＋", "放大"), &QToolButton::clicked, this, &TForm_RePlay_Picture::ZoomIn);
    connect(button("Image_Image_Small", "－", "缩小"), &QToolButton::clicked, this, &TForm_RePlay_Picture::ZoomOut);
    connect(button("Image_Image_Original", "1:1", "实际大小"), &QToolButton::clicked, this,
            &TForm_RePlay_Picture::ActualSize);
    connect(button("Image_Image_Del", "删除", "删除"), &QToolButton::clicked, this, &TForm_RePlay_Picture::DeleteClick);
    QToolButton* left = button("Image_Image_TurnLeft", "◀", "向左");
    QToolButton* play = button("Image_Image_Play", "▶▶", "播放");
    QToolButton* right = button("Image_Image_TurnRight", "▶", "向右");
    // Turn right moves forward (later pictures come in from the right).
    connect(right, &QToolButton::pressed, this, [this] {
        forward_ = true;
        back_ = false;
    });
    connect(left, &QToolButton::pressed, this, [this] {
        back_ = true;
        forward_ = false;
    });
    // Releasing either turn button clears both flags, so it also ends a playback started with the
    // play button.
    for (QToolButton* turn : {left, right})
        connect(turn, &QToolButton::released, this, [this] { forward_ = back_ = false; });
    // Play has no release handler: one press starts the forward run and it goes on until the next
    // press, or until a turn button is used.
    connect(play, &QToolButton::pressed, this, [this] { forward_ = !forward_; });
    connect(button("Image_Image_Print", "打印", "打印"), &QToolButton::clicked, this, &TForm_RePlay_Picture::Print);
    connect(button("Image_Image_PrintSet", "打印设置", "打印设置"), &QToolButton::clicked, this,
            &TForm_RePlay_Picture::PrintSetup);
    connect(button("Image_Image_OpenPath", "打开文件夹", "打开文件夹"), &QToolButton::clicked, this,
            &TForm_RePlay_Picture::OpenFolder);
}

// Places the buttons by hand in three groups: four from the left edge, the turn buttons touching
// play in the middle, three from the right edge. On a bar 800 wide with 32-pixel buttons, play
// stands at (800 - 32) / 2 = 384, left at 352 and right at 416. The buttons are found by object
// name and used unchecked, so renaming one means changing it here too.
void TForm_RePlay_Picture::LayoutToolbar() {
    auto at = [this](const char* name) { return toolbar_->findChild<QToolButton*>(name); };
    const int top = [&] { return (kToolbarHeight - at("Image_Image_Play")->height()) / 2; }();
    int x = 6;
    for (const char* name : {"Image_Image_Big", "Image_Image_Small", "Image_Image_Original", "Image_Image_Del"}) {
        at(name)->move(x, top);
        x += at(name)->width() + 4;
    }
    QToolButton* play = at("Image_Image_Play");
    play->move((toolbar_->width() - play->width()) / 2, top);
    at("Image_Image_TurnLeft")->move(play->x() - at("Image_Image_TurnLeft")->width(), top);
    at("Image_Image_TurnRight")->move(play->x() + play->width(), top);
    x = toolbar_->width() - 6;
    // Listed from the right edge inwards: at 800 wide the first stands at 800 - 6 - 32 = 762, the
    // next at 762 - 4 - 32 = 726.
    for (const char* name : {"Image_Image_OpenPath", "Image_Image_PrintSet", "Image_Image_Print"}) {
        x -= at(name)->width();
        at(name)->move(x, top);
        x -= 4;
    }
}

void TForm_RePlay_Picture::BuildStrip() {
    stripPanel_ = Panel("RzPanel15", this, "#808080");
    stripPanel_->setFixedHeight(kStripHeight);
    stripPanel_->installEventFilter(this);
    imageList_ = Panel("RzPanel_ImageList", stripPanel_, "#808080");
    // panels_ and images_ are filled together, so index k names the same place in both and in
    // strip_.
    for (int k = 0; k < TVODPictureStrip::kPanels; ++k) {
        auto* panel = new QFrame(imageList_);
        panel->setObjectName(QString("RzPanel_Show_%1").arg(k + 1));
        panel->setProperty("Tag", k);
        panel->setGeometry(0, (kStripHeight - kPanelSize) / 2, kPanelSize, kPanelSize);
        Border(panel, "rgb(128,128,128)");
        auto* image = new QLabel(panel);
        image->setObjectName(QString("Image_Show_%1").arg(k + 1));
        image->setProperty("Tag", k);
        image->setGeometry(2, 2, kImageSize, kImageSize);
        // The label scales only what it paints. Its pixmap keeps the full size, which lets
        // TakeIntoBigPicture use it without reading the file again.
        image->setScaledContents(true);
        image->installEventFilter(this);
        panels_.push_back(panel);
        images_.push_back(image);
    }
}

// Moves the panels to a new strip width without loading any picture. Only x comes from strip_; y
// stays as BuildStrip set it.
void TForm_RePlay_Picture::LayoutPictureStrip() {
    imageList_->setGeometry(0, 0, stripPanel_->width(), stripPanel_->height());
    strip_.Layout(stripPanel_->width());
    for (int k = 0; k < TVODPictureStrip::kPanels; ++k) panels_[k]->move(strip_.X(k), panels_[k]->y());
}

// Returns false for a missing or undecodable file and then leaves the label's pixmap alone, so
// callers clear the label first. The tooltip is set in either case, because it carries the path
// along with the picture.
bool TForm_RePlay_Picture::LoadPictureFile(QLabel* image, const QString& path) {
    bool loaded = false;
    if (QFileInfo::exists(path)) {
        QPixmap picture(path);
        loaded = !picture.isNull();
        if (loaded) image->setPixmap(picture);
    }
    image->setToolTip(path);
    return loaded;
}

void TForm_RePlay_Picture::ClearBigPicture() {
    bigPixmap_ = QPixmap();
    bigImage_->clear();
    bigImage_->setToolTip({});
    bigImage_->resize(0, 0);
}

void TForm_RePlay_Picture::ShowPictureStrip() {
    // The indexes strip_ hands out refer to this snapshot, not to the shared list, so both must be
    // renewed together.
    shown_ = pictures_.Snapshot();
    // Panels that get no picture below are not touched again, so old images and paths have to go
    // first.
    for (QLabel* image : images_) {
        image->clear();
        image->setToolTip({});
    }
    ClearBigPicture();
    imageList_->setGeometry(0, 0, stripPanel_->width(), stripPanel_->height());
    auto loads = strip_.Refill(stripPanel_->width(), int(shown_.size()));
    for (int k = 0; k < TVODPictureStrip::kPanels; ++k) {
        panels_[k]->move(strip_.X(k), panels_[k]->y());
        // A negative entry means the panel stays empty.
        if (loads[k] >= 0) LoadPictureFile(images_[k], U(shown_[loads[k]].FileName));
    }
}

// Carries out one scroll step: moves the panels, refills the one strip_ names, then takes over the
// centred one. A negative number means there is nothing to do for that part. The refill comes
// first so that a panel both refilled and centred hands over its new picture.
void TForm_RePlay_Picture::ApplyChange(const TVODPictureStrip::Change& change) {
    for (int k = 0; k < TVODPictureStrip::kPanels; ++k) panels_[k]->move(strip_.X(k), panels_[k]->y());
    if (change.Panel >= 0 && change.Picture >= 0 && change.Picture < int(shown_.size())) {
        images_[change.Panel]->clear();
        LoadPictureFile(images_[change.Panel], U(shown_[change.Picture].FileName));
    }
    if (change.Centre >= 0) {
        TakeIntoBigPicture(images_[change.Centre]);
        highlighted_ = change.Centre;
        HighlightStripPanel(change.Centre);
    }
}

void TForm_RePlay_Picture::ScrollStripLeft() { ApplyChange(strip_.ScrollLeft()); }

void TForm_RePlay_Picture::ScrollStripRight() { ApplyChange(strip_.ScrollRight()); }

// Restyles every panel, so at most one is framed in yellow. An index outside the strip would leave
// none framed.
void TForm_RePlay_Picture::HighlightStripPanel(int index) {
    for (int k = 0; k < TVODPictureStrip::kPanels; ++k)
        Border(panels_[k], k == index ? "rgb(255,204,0)" : "rgb(128,128,128)");
}

// Pixmap and tooltip must move together, or delete and open folder would act on a different
// picture than the one shown. Zoom starts again at actual size.
void TForm_RePlay_Picture::TakeIntoBigPicture(QLabel* image) {
    bigPixmap_ = image->pixmap();
    bigImage_->setToolTip(image->toolTip());
    ActualSize();
}

void TForm_RePlay_Picture::ClickStripImage(int index) {
    if (index < 0 || index >= TVODPictureStrip::kPanels) return;
    HighlightStripPanel(index);
    // An empty panel has nothing to hand over, so the big picture and its path stay as they were.
    if (images_[index]->pixmap().isNull()) return;
    TakeIntoBigPicture(images_[index]);
    highlighted_ = index;
}

// Centres each direction on its own; one that does not fit starts at 0. A 1600 x 400 picture in an
// 800 x 600 area goes to (0, 100). Any earlier drag is lost.
void TForm_RePlay_Picture::CentreBigPicture() {
    const QSize area = area_->size(), picture = bigImage_->size();
    bigImage_->move(picture.width() < area.width() ? (area.width() - picture.width()) / 2 : 0,
                    picture.height() < area.height() ? (area.height() - picture.height()) / 2 : 0);
}

// Zooming only doubles the label and lets it stretch the picture; bigPixmap_ keeps the original,
// so repeated zooming costs no quality.
void TForm_RePlay_Picture::ZoomIn() {
    const QSize size = bigImage_->size(), area = area_->size();
    if (bigPixmap_.isNull() || size.width() > 100 * area.width() || size.height() > 100 * area.height()) return;
    bigImage_->setScaledContents(true);
    bigImage_->resize(size * 2);
    CentreBigPicture();
}

// Stops once a side is below 10, so the picture cannot shrink to nothing. Halving drops the
// remainder: 15 becomes 7, and zooming in again gives 14. ActualSize brings back the exact size.
void TForm_RePlay_Picture::ZoomOut() {
    const QSize size = bigImage_->size();
    if (bigPixmap_.isNull() || size.width() < 10 || size.height() < 10) return;
    bigImage_->setScaledContents(true);
    bigImage_->resize(size.width() / 2, size.height() / 2);
    CentreBigPicture();
}

void TForm_RePlay_Picture::ActualSize() {
    bigImage_->setScaledContents(false);
    bigImage_->setPixmap(bigPixmap_);
    bigImage_->resize(bigPixmap_.isNull() ? QSize(0, 0) : bigPixmap_.size());
    CentreBigPicture();
}

QString TForm_RePlay_Picture::BigPath() const { return bigImage_->toolTip(); }

void TForm_RePlay_Picture::DeleteClick() {
    // Drops a click that arrives while an earlier one is still waiting for its answer.
    if (deleting_) return;
    deleting_ = true;
    // The path is taken before the question is asked, because the scroll timer can bring in
    // another picture while the dialog is open.
    const QString path = BigPath();
    if (path.isEmpty()) {
        env_.Show("请选择一张图片", 2);
    } else if (!QFileInfo::exists(path)) {
        env_.Show("此图片已删除", 2);
    } else if (!ConfirmDelete || ConfirmDelete()) {
        DeletePicture(path);
        env_.Show("删除成功", 0);
    }
    deleting_ = false;
}

// Finds the record by file name, asks the device that owns it to delete the file, then removes the
// record from the shared list and rebuilds the strip.
void TForm_RePlay_Picture::DeletePicture(const QString& path) {
    const std::string name = path.toStdString();
    TVODPlayFile record;
    bool found = false;
    {
        // The record is copied out under the lock, since the pointer into the list may be used
        // only while it is held. The device call below then runs without blocking other users of
        // the list.
        std::lock_guard guard(pictures_.Mutex());
        if (TVODPlayFile* match = pictures_.Items(pictures_.IndexOfName(name))) {
            record = *match;
            found = true;
        }
    }
    if (found) {
        TRemoteHost* host = env_.FindHost(record.HostID);
        TDDKObject* kind = host ? env_.FindKind(host->ProductorID) : nullptr;
        if (!kind) return;
        Lib::TZorvikPack pack;
        pack.SetFieldValue(1, "FileName", record.FileName);
        pack.SetFieldAsInteger(1, "FileLocation", record.Location);
        env_.CallControl(kind->DeviceKey, "Image_DeleteFile", pack.GetText());
        std::lock_guard guard(pictures_.Mutex());
        // The index is looked up again because the list was unlocked during the device call and
        // may have shifted. This lock ends with the block, before ShowPictureStrip takes its
        // snapshot.
        pictures_.Delete(pictures_.IndexOfName(name));
    }
    ShowPictureStrip();
}

// Tests the folder, not the file, so it still opens when the picture itself is gone.
void TForm_RePlay_Picture::OpenFolder() {
    const QString path = BigPath();
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    if (!folder.isEmpty() && QDir(folder).exists())
        OpenPath(folder);
    else
        env_.Show("路径不存在", 2);
}

// Doubles the picture while both sides are under half the page, so doubling never overruns it,
// then centres it. 640 x 480 on 4000 x 6000 grows to 2560 x 1920 and goes to (720, 2040). The
// tests against 0 keep an empty size from looping forever. A picture larger than the page is not
// shrunk and gets a negative offset.
QRect TForm_RePlay_Picture::PrintRect(QSize picture, QSize page) {
    int w = picture.width(), h = picture.height();
    while (w > 0 && h > 0 && h < page.height() / 2 && w < page.width() / 2) {
        w *= 2;
        h *= 2;
    }
    return QRect((page.width() - w) / 2, (page.height() - h) / 2, w, h);
}

void TForm_RePlay_Picture::PrintSetup() {
    if (!HasPrinter()) {
        env_.Show("无打印机", 2);
        return;
    }
    // Created on first use and shared with Print, so the page settings chosen here apply to the
    // next print.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog dialog(printer_.get(), window());
    dialog.exec();
}

void TForm_RePlay_Picture::Print() {
    if (bigPixmap_.isNull()) return;
    if (!HasPrinter()) {
        env_.Show("无打印机", 2);
        return;
    }
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), window());
    if (dialog.exec() != QDialog::Accepted) return;
    // The printable area in printer dots. Only its size is passed on, because the painter's origin
    // already lies at the corner of that area.
    const QRect page = printer_->pageLayout().paintRectPixels(printer_->resolution());
    QPainter painter;
    if (!painter.begin(printer_.get())) {
        printer_->abort();
        return;
    }
    // Prints the original pixmap, whatever the zoom on screen.
    painter.drawPixmap(PrintRect(bigPixmap_.size(), page.size()), bigPixmap_);
    painter.end();
}

void TForm_RePlay_Picture::StopTimer() { timer_->stop(); }

// Works in global coordinates because the label moves under the mouse and local ones would shift
// with it. dragFrom_ follows each step, so only the new distance is added: from (500, 300) to
// (510, 295) the picture moves by (10, -5).
void TForm_RePlay_Picture::MoveBigPicture(QPoint globalPos) {
    bigImage_->move(bigImage_->pos() + globalPos - dragFrom_);
    dragFrom_ = globalPos;
}

bool TForm_RePlay_Picture::eventFilter(QObject* watched, QEvent* event) {
    // The three resize cases only adjust positions and let the event go on to its widget.
    if (watched == toolbar_ && event->type() == QEvent::Resize) LayoutToolbar();
    if (watched == stripPanel_ && event->type() == QEvent::Resize) LayoutPictureStrip();
    if (watched == area_ && event->type() == QEvent::Resize) CentreBigPicture();
    if (watched == bigImage_) {
        // The cast is valid only for the mouse events below; other types must not touch this
        // pointer.
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (mouse->button() == Qt::LeftButton) {
                    dragging_ = true;
                    dragFrom_ = mouse->globalPosition().toPoint();
                }
                // Mouse events on the big picture end here, so they do not travel on to the parent
                // widgets.
                return true;
            case QEvent::MouseMove:
                if (dragging_) MoveBigPicture(mouse->globalPosition().toPoint());
                return true;
            case QEvent::MouseButtonRelease:
                dragging_ = false;
                return true;
            default:
                break;
        }
    }
    if (event->type() == QEvent::MouseButtonPress)
        for (int k = 0; k < TVODPictureStrip::kPanels; ++k)
            if (watched == images_[k]) {
                ClickStripImage(k);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Client
