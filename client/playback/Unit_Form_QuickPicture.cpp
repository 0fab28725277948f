/*
 * Shows one picture of a recording in a frameless window that stays on top, and passes on requests
 * to play the recording or open the picture's folder. ShowFile keeps a copy of the record, which
 * OpenVideo and OpenFolder use later, so it has to run before either has something to work on.
 * Mouse and menu events of the title and the picture come in through eventFilter, which drags the
 * window or starts these requests. The requests leave through the callbacks PlayRequested,
 * OpenPath and Popup.
 */
#include "client/playback/Unit_Form_QuickPicture.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QToolButton>

namespace Client {

namespace {
constexpr int kTitleHeight = 23;
constexpr int kWidth = 575;
constexpr int kHeight = 446;
}  // namespace

TForm_QuickPicture::TForm_QuickPicture(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("TForm_QuickPicture");
    setFixedSize(kWidth, kHeight);
    // Without this attribute a QWidget subclass does not paint the background and border of its
    // style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("QWidget#TForm_QuickPicture { background: #202020; border: 1px solid #4f535c; }");
    title_ = new QLabel(this);
    title_->setObjectName("Image_Title");
    title_->setGeometry(0, 0, kWidth, kTitleHeight);
    title_->setStyleSheet("background: rgb(45,49,52);");
    titleLabel_ = new QLabel(QString::fromUtf8(kTitle), this);
    titleLabel_->setObjectName("RzLabel_Title");
    titleLabel_->setGeometry(8, 0, kWidth - 40, kTitleHeight);
    titleLabel_->setStyleSheet("color: white; font-weight: bold;");
    close_ = new QToolButton(this);
    close_->setObjectName("RzBmpButton_Close");
    close_->setText(QString::fromUtf8("×"));
    close_->setToolTip(QString::fromUtf8("关闭"));
    close_->setGeometry(kWidth - 24, 2, 20, 19);
    close_->setStyleSheet("color: #d0d4da; background: #3a3f46; border: 1px solid #4f535c;");
    // Closing only hides the window, so the same instance can show the next record.
    connect(close_, &QToolButton::clicked, this, &QWidget::hide);
    image_ = new QLabel(this);
    image_->setObjectName("Image1");
    image_->setGeometry(0, kTitleHeight, kWidth, kHeight - kTitleHeight);
    image_->setScaledContents(true);
    image_->setContextMenuPolicy(Qt::DefaultContextMenu);
    menu_ = new QMenu(this);
    menu_->setObjectName("PopupMenu1");
    QAction* open = menu_->addAction(QString::fromUtf8("打开视频"));
    open->setObjectName("N2");
    connect(open, &QAction::triggered, this, &TForm_QuickPicture::OpenVideo);
    QAction* folder = menu_->addAction(QString::fromUtf8("打开文件夹"));
    folder->setObjectName("N1");
    connect(folder, &QAction::triggered, this, &TForm_QuickPicture::OpenFolder);
    // The labels cover the window and receive the mouse events themselves, so the window has to
    // watch them to be dragged.
    for (QWidget* w :
         {static_cast<QWidget*>(title_), static_cast<QWidget*>(titleLabel_), static_cast<QWidget*>(image_)})
        w->installEventFilter(this);
    // The default opens a path with the desktop's own handler; an owner can put another function
    // in its place.
    OpenPath = [](const QString& path) { QProcess::startDetached("xdg-open", {path}); };
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm_QuickPicture::ShowFile(const TVODPlayFile& record) {
    file_ = record;
    image_->setPixmap(QPixmap(QString::fromStdString(record.ImageFileName)));
    image_->setToolTip(QString::fromStdString(record.ImageFileName));
}

void TForm_QuickPicture::OpenVideo() {
    if (PlayRequested) PlayRequested(file_);
}

void TForm_QuickPicture::OpenFolder() {
    // QDir takes an empty path as the working directory, which exists, so the empty file name is
    // tested separately. Otherwise a viewer without a picture would open that directory.
    const QString folder = QFileInfo(QString::fromStdString(file_.ImageFileName)).absolutePath();
    if (!file_.ImageFileName.empty() && QDir(folder).exists())
        OpenPath(folder);
    else if (Popup)
        Popup("路径不存在", 2);
}

bool TForm_QuickPicture::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            drag_.Press(mouse->button(), mouse->globalPosition().toPoint());
            return false;
        }
        case QEvent::MouseMove:
            move(pos() + drag_.Move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
            return false;
        case QEvent::MouseButtonRelease:
            drag_.Release();
            return false;
        // The second press of a double click arrives as this event and not as a MouseButtonPress.
        // Any drag is ended before the recording is requested.
        case QEvent::MouseButtonDblClick:
            if (watched == image_) {
                drag_.Release();
                OpenVideo();
                return true;
            }
            return false;
        case QEvent::ContextMenu:
            if (watched == image_) {
                menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace Client
