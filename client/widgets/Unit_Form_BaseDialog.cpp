/*
 * Builds a frameless dialog whose title strip, buttons and outline are drawn and handled here
 * instead of by the window system. The constructor creates the widgets without placing them; each
 * resize then runs LayoutTitle, which ends in PlaceMainButtons, and after it UpdateRegion cuts the
 * window to shape. Mouse events on the title's picture and text pass through eventFilter to drag_,
 * which yields the distance to move the window. OK, Cancel and the close button end in QDialog's
 * accept, reject and close, so a modal caller reads the outcome from exec.
 */
#include "client/widgets/Unit_Form_BaseDialog.h"

#include "client/lib/ZorvikWithUIPictures.h"
#include "client/lib/ZorvikWithUIUtility.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QToolButton>

namespace Client {
namespace {

constexpr int kButtonSize = 17;
// OK and Cancel: their size, the gap between them and their distance from
// the body's bottom right corner (clear of its rounded outline).
constexpr QSize kMainButton(75, 25);
constexpr int kMainButtonGap = 10;
constexpr int kMainButtonRight = 16;
constexpr int kMainButtonBottom = 10;

// Without focus the title buttons stay out of the tab order, and a click on one doesn't take the
// focus from an input field. The button is two pixels larger than its icon, 19 by 19.
QToolButton* TitleButton(QWidget* parent, const char* name, int which) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Lib::DrawTitleButtonPicture(which, kButtonSize));
    button->setIconSize(QSize(kButtonSize, kButtonSize));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(kButtonSize + 2, kButtonSize + 2);
    return button;
}

QPushButton* MainButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->resize(kMainButton);
    return button;
}

// The curve becomes a polygon with whole-pixel corners, because a window mask is made of whole
// pixels and has no soft edge.
QRegion RoundedRegion(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

TForm_BaseDialog::TForm_BaseDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("TForm_BaseDialog");
    QFont dialogFont(QString::fromUtf8("宋体"));
    dialogFont.setPixelSize(12);
    setFont(dialogFont);
    // The body is light whatever window opens the dialog.
    Lib::KeepOwnColours(this);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName("RzPanel1");
    RzPanel_Title = new QFrame(RzPanel1);
    RzPanel_Title->setObjectName("RzPanel_Title");
    Image_Title = new QLabel(RzPanel_Title);
    Image_Title->setObjectName("Image_Title");
    // The picture is 8 pixels wide and is stretched to the strip, so a resize needs no new
    // drawing.
    Image_Title->setScaledContents(true);
    Image_Title->setPixmap(Lib::DrawGradientPicture(8, kTitleHeight, QColor(70, 120, 190), QColor(30, 70, 140)));
    RzLabel_Title = new QLabel(RzPanel_Title);
    RzLabel_Title->setObjectName("RzLabel_Title");
    // Qt guesses the format of label text by default; plain text shows a title with angle brackets
    // literally.
    RzLabel_Title->setTextFormat(Qt::PlainText);
    RzLabel_Title->setStyleSheet("color: white; font-weight: bold;");
    RzBmpButton_Min = TitleButton(RzPanel_Title, "RzBmpButton_Min", 0);
    RzBmpButton_Max = TitleButton(RzPanel_Title, "RzBmpButton_Max", 1);
    RzBmpButton_Close = TitleButton(RzPanel_Title, "RzBmpButton_Close", 2);

    RzPanel_Main = new QFrame(RzPanel1);
    RzPanel_Main->setObjectName("RzPanel_Main");
    Image_Main = new QLabel(RzPanel_Main);
    Image_Main->setObjectName("Image_Main");
    Image_Main->setScaledContents(true);
    Image_Main->setPixmap(Lib::DrawGradientPicture(8, 64, QColor(236, 242, 250), QColor(206, 220, 240)));
    RzBmpButton_OK = MainButton(RzPanel_Main, "RzBmpButton_OK", "确定");
    RzBmpButton_Channel = MainButton(RzPanel_Main, "RzBmpButton_Channel", "取消");
    // Both buttons still stand where Qt created them. Recording that spot lets PlaceMainButtons
    // tell an untouched button from one that a derived constructor has moved.
    okPlaced_ = RzBmpButton_OK->pos();
    cancelPlaced_ = RzBmpButton_Channel->pos();

    // These two labels cover the title strip, so presses land on them and not on the dialog. The
    // title buttons aren't filtered and keep their clicks.
    for (QWidget* w : {static_cast<QWidget*>(Image_Title), static_cast<QWidget*>(RzLabel_Title)})
        w->installEventFilter(this);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_BaseDialog::RzButton_OKClick);
    connect(RzBmpButton_Channel, &QPushButton::clicked, this, &TForm_BaseDialog::RzButton_CancelClick);
    connect(RzBmpButton_Close, &QToolButton::clicked, this, &TForm_BaseDialog::Image_Button_CloseClick);
    connect(RzBmpButton_Min, &QToolButton::clicked, this, &TForm_BaseDialog::Image_Button_MinClick);
    connect(RzBmpButton_Max, &QToolButton::clicked, this, &TForm_BaseDialog::Image_Button_MaxClick);
    // A hidden widget gets its resize event when it is first shown, so the layout runs after the
    // derived constructors have added and moved their widgets. A resize in a derived constructor
    // replaces this default size.
    resize(442, 254);
}

void TForm_BaseDialog::SetTitle(const QString& title) {
    RzLabel_Title->setText(title);
    // The frameless window has no caption of its own, but the system still uses the window title,
    // for example in the taskbar.
    setWindowTitle(title);
}

void TForm_BaseDialog::LayoutTitle() {
    int w = width();
    RzPanel1->setGeometry(rect());
    RzPanel_Title->setGeometry(0, 0, w, kTitleHeight);
    Image_Title->setGeometry(RzPanel_Title->rect());
    // The text ends 82 pixels before the right edge, clear of the three buttons, which start 63
    // before it. The lower limit of 10 keeps the width positive in a very narrow dialog.
    RzLabel_Title->setGeometry(8, 0, std::max(w - 90, 10), kTitleHeight);
    int top = (kTitleHeight - RzBmpButton_Close->height()) / 2;
    // The buttons are placed from right to left, each from the one before it: at width 442 close
    // stands at 419, maximise at 399 and minimise at 379.
    RzBmpButton_Close->move(w - RzBmpButton_Close->width() - 4, top);
    RzBmpButton_Max->move(RzBmpButton_Close->x() - RzBmpButton_Max->width() - 1, top);
    RzBmpButton_Min->move(RzBmpButton_Max->x() - RzBmpButton_Min->width() - 1, top);
    // The body needs its new size before PlaceMainButtons runs, since the button positions are
    // measured from its bottom right corner.
    RzPanel_Main->setGeometry(0, kTitleHeight, w, height() - kTitleHeight);
    Image_Main->setGeometry(RzPanel_Main->rect());
    Image_Main->lower();
    PlaceMainButtons();
}

void TForm_BaseDialog::PlaceMainButtons() {
    // Cancel in the body's bottom right corner, OK before it; a dialog that
    // placed a button itself keeps it where it put it.
    const QPoint cancel(RzPanel_Main->width() - kMainButtonRight - kMainButton.width(),
                        RzPanel_Main->height() - kMainButtonBottom - kMainButton.height());
    // In the default 442 by 254 dialog the body is 442 by 231, which puts Cancel at (351, 196) and
    // OK at (266, 196).
    const QPoint ok(cancel.x() - kMainButtonGap - kMainButton.width(), cancel.y());
    // The recorded position changes only together with the button. Once a dialog has moved a
    // button elsewhere, the two differ and later resizes leave it alone.
    if (RzBmpButton_Channel->pos() == cancelPlaced_) RzBmpButton_Channel->move(cancelPlaced_ = cancel);
    if (RzBmpButton_OK->pos() == okPlaced_) RzBmpButton_OK->move(okPlaced_ = ok);
}

void TForm_BaseDialog::UpdateRegion() {
    // Title strip with small corners, body with large ones, and a band that
    // joins them without a notch.
    int w = width(), h = height();
    QRegion region = RoundedRegion(QRectF(0, 0, w, kTitleHeight), 2.5);
    region += RoundedRegion(QRectF(0, kTitleHeight, w, h - kTitleHeight), 10);
    // The band covers y 5 to 32. It fills the title's lower corners and the body's upper ones,
    // which would otherwise cut notches into both sides around y 23.
    region += QRegion(0, 5, w - 1, 28);
    setMask(region);
}

void TForm_BaseDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutTitle();
    UpdateRegion();
}

// Handled mouse events return true and go no further; everything else, painting included, must
// reach the base or the labels would stop working.
bool TForm_BaseDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            drag_.Press(mouse->button(), mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            // Global coordinates are needed here, as positions relative to the label would shift
            // while the window moves under the pointer.
            QPoint delta = drag_.Move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            if (!delta.isNull()) move(pos() + delta);
            return true;
        }
        case QEvent::MouseButtonRelease:
            drag_.Release();
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void TForm_BaseDialog::RzButton_OKClick() { accept(); }

void TForm_BaseDialog::RzButton_CancelClick() { reject(); }

// QDialog treats closing a visible dialog as a rejection, so exec returns the same result as for
// Cancel.
void TForm_BaseDialog::Image_Button_CloseClick() { close(); }

void TForm_BaseDialog::Image_Button_MinClick() { showMinimized(); }

void TForm_BaseDialog::Image_Button_MaxClick() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

}  // namespace Client
