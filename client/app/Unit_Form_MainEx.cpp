/*
 * Builds a frameless window with its own title strip and an area that receives a module form.
 * ShowModule moves the form into that area and records its kind; a close request is turned into
 * hiding, after which the Closed signal carries the recorded kind to the listener. The caption
 * label's events go through the event filter to the drag helper, because a frameless window has no
 * system title bar to move it by.
 */
#include "client/app/Unit_Form_MainEx.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace Client {

TForm_MainEx::TForm_MainEx(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("TForm_MainEx");
    resize(1014, 704);
    setStyleSheet("TForm_MainEx { background: #0b1b2b; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RzPanel_MainMenu = new QFrame(this);
    RzPanel_MainMenu->setObjectName("RzPanel_MainMenu");
    RzPanel_MainMenu->setFixedHeight(27);
    RzPanel_MainMenu->setStyleSheet(
        "QFrame#RzPanel_MainMenu { background: #1d4468; } QLabel { color: white; }"
        "QToolButton { color: white; border: none; min-width: 24px; }");
    auto* row = new QHBoxLayout(RzPanel_MainMenu);
    row->setContentsMargins(8, 0, 4, 0);
    RzLabel_EXEName = new QLabel(RzPanel_MainMenu);
    RzLabel_EXEName->setObjectName("RzLabel_EXEName");
    // Without this filter the label's mouse events would never reach drag_, and the window could
    // not be dragged.
    RzLabel_EXEName->installEventFilter(this);
    row->addWidget(RzLabel_EXEName, 1);
    auto title = [&](const char* name, const char* text) {
        auto* button = new QToolButton(RzPanel_MainMenu);
        button->setObjectName(name);
        button->setText(QString::fromUtf8(text));
        row->addWidget(button);
        return button;
    };
    connect(title("Image_Min", "—"), &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(title("Image_Max", "□"), &QToolButton::clicked, this,
            [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(title("Image_Close", "✕"), &QToolButton::clicked, this, &QWidget::close);
    RzPanel_Main_BK = new QFrame(this);
    RzPanel_Main_BK->setObjectName("RzPanel_Main_BK");
    auto* area = new QVBoxLayout(RzPanel_Main_BK);
    area->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(RzPanel_MainMenu);
    layout->addWidget(RzPanel_Main_BK, 1);
}

void TForm_MainEx::ShowModule(int kind, QWidget* form, const QString& title, const QString& caption) {
    // Kind 0 stays free for "nothing docked yet", the initial value of moduleKind_.
    if (kind < 1 || kind > 5 || !form) return;
    moduleKind_ = kind;
    shown_ = true;
    setWindowTitle(title);
    RzLabel_EXEName->setText(caption);
    form->setParent(RzPanel_Main_BK);
    RzPanel_Main_BK->layout()->addWidget(form);
    // setParent hides a widget, so the form has to be shown again explicitly after docking.
    form->show();
    show();
}

void TForm_MainEx::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the window alive, so the docked form survives and ShowModule
    // can show both again. shown_ is cleared before the signal, so a slot that asks Shown()
    // already gets false.
    event->ignore();
    hide();
    shown_ = false;
    emit Closed(moduleKind_);
}

bool TForm_MainEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RzLabel_EXEName) drag_.Follow(*this, event);
    return QWidget::eventFilter(watched, event);
}

}  // namespace Client
