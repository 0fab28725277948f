// The live-view window's control panel (the layout of its PTZ, picture and
// cruise pages), its alarm strip and the window's event filter.

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/widgets/Unit_Handler_PTZPictures.h"
#include "client/widgets/Unit_Handler_PictureSliders.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace Client {

namespace {

QToolButton* ToolButton(QWidget* parent, const char* name, const char* caption, QRect bounds) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setGeometry(bounds);
    return button;
}

}  // namespace

// Stacks a thin collapse strip over a row of the pages and their tab buttons. One index i links
// everything: tab 21 + i, caption i, page i of the stack. The three page builders each put their
// own controls into widgets, so pages_ gets the set only after the last of them has run.
void TForm_RealPlay::BuildControlPanel(QWidget* control) {
    auto* column = new QVBoxLayout(control);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QWidget(control);
    strip->setObjectName("RzPanel10");
    strip->setFixedHeight(8);
    auto* collapse = new QToolButton(strip);
    collapse->setObjectName("Image_Map_Up");
    collapse->setArrowType(Qt::DownArrow);
    collapse->setGeometry(90, 0, 40, 8);
    collapse->setProperty("Tag", 0);
    connect(collapse, &QToolButton::clicked, this, &TForm_RealPlay::ToggleControlPanel);
    column->addWidget(strip);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);
    controlPages_ = new QStackedWidget(control);
    row->addWidget(controlPages_, 1);
    auto* tabs = new QVBoxLayout;
    tabs->setSpacing(2);
    row->addLayout(tabs);
    const char* captions[] = {"云台", "图像", "巡航"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QToolButton(control);
        tab->setObjectName(QString("Image_%1").arg(21 + i));
        // Puts one character on each line for the narrow upright tab. Splitting at the empty
        // string also yields an empty piece at both ends, so the two-character caption 云台 becomes
        // a line break, 云, a line break, 台 and a line break; trimmed removes the outer two.
        tab->setText(QString::fromUtf8(captions[i]).split("").join("\n").trimmed());
        tab->setCheckable(true);
        tab->setFixedSize(20, 56);
        tab->setStyleSheet(
            "QToolButton{background-color:rgb(107,108,110); color:white; border:0px;}"
            "QToolButton:checked{background-color:rgb(72,191,223); color:black;}");
        connect(tab, &QToolButton::clicked, this, [this, i] { ClickTab(21 + i); });
        tabs->addWidget(tab);
    }
    tabs->addStretch();
    const char* pageNames[] = {"RzPanel_21", "RzPanel_22", "RzPanel_23"};
    QWidget* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget(controlPages_);
        pages[i]->setObjectName(pageNames[i]);
        controlPages_->addWidget(pages[i]);
    }
    TRealPlayPageWidgets widgets;
    BuildPTZPage(pages[0], widgets);
    BuildPicturePage(pages[1], widgets);
    BuildCruisePage(pages[2], widgets);
    pages_.SetWidgets(widgets);
}

void TForm_RealPlay::BuildPTZPage(QWidget* page, TRealPlayPageWidgets& widgets) {
    auto* pad = new QLabel(page);
    widgets.Pad = pad;
    pad->setObjectName("Image_Direction");
    pad->setGeometry(4, 4, 120, 120);
    pad->setPixmap(TPTZPictures::Pad(TPTZPictures::kPadNone));
    // A QLabel has no signals for mouse presses, so the pad's mouse events come through the
    // window's eventFilter, which hands them to pages_.PadMouse.
    pad->installEventFilter(this);
    for (int kind = 0; kind < TPTZPictures::kLensCount; ++kind) {
        const TPTZPictures::TLens& shown = TPTZPictures::Lens(kind);
        // Two columns 38 pixels apart and rows 36 apart: kind 3 lands in column 1, row 1, at x 170
        // and y 44.
        auto* lens =
            ToolButton(page, shown.name, shown.label, QRect(132 + (kind % 2) * 38, 8 + (kind / 2) * 36, 32, 28));
        lens->setToolTip(QString::fromUtf8(shown.hint));
        lens->setAutoRaise(true);
        lens->setStyleSheet(
            "QToolButton{color:white; background-color:rgb(107,108,110);}"
            "QToolButton:hover{background-color:rgb(72,191,223); color:black;}");
        // Press and release are used instead of clicked because the lens is to move for as long as
        // the button is held, and LensRelease ends what LensPress began.
        connect(lens, &QToolButton::pressed, this, [this, kind] { ptz_->LensPress(kind); });
        connect(lens, &QToolButton::released, this, [this, kind] { ptz_->LensRelease(kind); });
    }
    auto* speedLabel = new QLabel(QString::fromUtf8("云台转速："), page);
    speedLabel->setGeometry(4, 132, 70, 20);
    auto* speed = new QSlider(Qt::Horizontal, page);
    speed->setObjectName("RzTrackBar_CtrlSpeed");
    speed->setRange(0, 10);
    speed->setValue(5);
    speed->setGeometry(74, 132, 130, 20);
    connect(speed, &QSlider::sliderReleased, this, [this, speed] { ptz_->Speed = speed->value(); });
    // valueChanged also covers the keyboard and the mouse wheel, where sliderReleased does not
    // fire. The value is kept in ptz_->Speed, which the arrow hot keys read as well.
    connect(speed, &QSlider::valueChanged, this, [this](int value) { ptz_->Speed = value; });
    auto* presetLabel = new QLabel(QString::fromUtf8("预置点："), page);
    presetLabel->setGeometry(4, 162, 56, 20);
    presetBox_ = widgets.Presets = new QComboBox(page);
    presetBox_->setObjectName("RzComboBox_PreviewNode");
    presetBox_->setGeometry(60, 162, 144, 20);
    // The filter sees the mouse press before the box does, so the preset names can be brought up
    // to date before the list drops down.
    presetBox_->installEventFilter(this);
    // The position in this array is the code given to PresetClick: 0 sets, 1 deletes and 2 calls a
    // preset. Reordering the buttons would change what they do.
    const char* presetButtons[][2] = {{"RzToolButton1", "设置"}, {"RzToolButton2", "删除"}, {"RzToolButton3", "调用"}};
    for (int kind = 0; kind < 3; ++kind) {
        auto* button =
            ToolButton(page, presetButtons[kind][0], presetButtons[kind][1], QRect(60 + kind * 48, 190, 44, 22));
        connect(button, &QToolButton::clicked, this, [this, kind] { pages_.PresetClick(kind); });
    }
}

void TForm_RealPlay::BuildPicturePage(QWidget* page, TRealPlayPageWidgets& widgets) {
    // The order is shared by names, design and the sliders array, and TPictureSliders receives
    // that array by position, so a new order must be applied to all of them.
    const char* names[][2] = {{"RzTrackBar_Bright", "亮度"},
                              {"RzTrackBar_Contrast", "对比度"},
                              {"RzTrackBar_Saturation", "饱和度"},
                              {"RzTrackBar_Hue", "色度"},
                              {"RzTrackBar_Sound", "音量"}};
    const int design[] = {50, 50, 51, 51, 50};
    std::array<QSlider*, TPictureSliders::SliderCount> sliders{};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromUtf8(names[i][1]), page);
        label->setToolTip(QString::fromUtf8(names[i][1]));
        label->setGeometry(6, 8 + i * 30, 50, 20);
        sliders[i] = new QSlider(Qt::Horizontal, page);
        sliders[i]->setObjectName(names[i][0]);
        sliders[i]->setRange(0, 100);
        // Set before TPictureSliders exists, so the starting values cannot reach it as changes
        // made by the user.
        sliders[i]->setValue(design[i]);
        sliders[i]->setGeometry(56, 8 + i * 30, 140, 20);
    }
    widgets.Sliders = new TPictureSliders(sliders, this);
    auto* defaults = ToolButton(page, "RzToolButton_SetDefault", "默认", QRect(56, 160, 60, 22));
    connect(defaults, &QToolButton::clicked, this, [this] { pages_.DefaultPicture(); });
}

void TForm_RealPlay::BuildCruisePage(QWidget* page, TRealPlayPageWidgets& widgets) {
    auto* cruise = widgets.Cruise = new QTableWidget(0, 2, page);
    cruise->setObjectName("ctGrid_Cruise");
    cruise->setGeometry(2, 4, 202, 180);
    cruise->setHorizontalHeaderLabels({QString::fromUtf8("序号"), QString::fromUtf8("巡航路径名称")});
    cruise->verticalHeader()->hide();
    cruise->horizontalHeader()->setStretchLastSection(true);
    cruise->setColumnWidth(0, 40);
    cruise->setSelectionBehavior(QAbstractItemView::SelectRows);
    cruise->setSelectionMode(QAbstractItemView::SingleSelection);
    cruise->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ToolButton(page, "RzToolButton4", "调用", QRect(10, 192, 56, 22)), &QToolButton::clicked, this,
            [this] { pages_.CruiseCall(); });
    // Stopping goes straight to ptz_ and takes no path from the table; calling and configuring go
    // through pages_, which gets the table by way of widgets.
    connect(ToolButton(page, "RzToolButton5", "停止", QRect(74, 192, 56, 22)), &QToolButton::clicked, this,
            [this] { ptz_->CruiseStop(); });
    connect(ToolButton(page, "RzToolButton6", "配置", QRect(138, 192, 56, 22)), &QToolButton::clicked, this,
            [this] { pages_.CruiseConfig(); });
}

void TForm_RealPlay::BuildAlarmStrip(QWidget* strip) {
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    // Object name, tooltip and one-character label. The names are looked up again below to connect
    // the buttons, and a name that is not found would give connect a null sender.
    const char* defs[][3] = {{"Image_Alarm_Deal", "处理", "处"},
                             {"Image_Alarm_Play", "播放", "播"},
                             {"Image_Alarm_Distort", "误报", "误"},
                             {"Image_Alarm_Lock", "锁定", "锁"}};
    for (auto& def : defs) {
        auto* button = new QToolButton(strip);
        button->setObjectName(def[0]);
        button->setToolTip(QString::fromUtf8(def[1]));
        button->setText(QString::fromUtf8(def[2]));
        button->setFixedSize(28, 28);
        button->setStyleSheet(
            "QToolButton{background-color:rgb(107,108,110); color:white; border:0px;}"
            "QToolButton:hover{background-color:rgb(72,191,223); color:black;}");
        buttons->addWidget(button);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    // While locked the strip neither takes new alarms nor drops old ones.
    connect(strip->findChild<QToolButton*>("Image_Alarm_Lock"), &QToolButton::clicked, this, [this] {
        // The timer itself is the lock state: running means unlocked, so no separate flag can
        // drift from it. The pointer is read at the click, so the timer has to exist by then, not
        // when the strip is built.
        if (alarmTimer_->isActive())
            alarmTimer_->stop();
        else
            alarmTimer_->start();
    });
    auto button = [strip](const char* name) { return strip->findChild<QToolButton*>(name); };
    // Dialogs.AlarmDeal is read at the click, not here, so the application may fill it after the
    // window has been built.
    connect(button("Image_Alarm_Deal"), &QToolButton::clicked, this,
            [this] { alarmStrip_.DealSelected(Dialogs.AlarmDeal); });
    connect(button("Image_Alarm_Play"), &QToolButton::clicked, this,
            [this] { alarmStrip_.PlaySelected(Dialogs.AlarmPlay); });
    connect(button("Image_Alarm_Distort"), &QToolButton::clicked, this, [this] { alarmStrip_.DistortSelected(); });
    auto* grid = new QTableWidget(0, 5, strip);
    grid->setObjectName("ctGrid_Alarm");
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { alarmStrip_.DealSelected(Dialogs.AlarmDeal); });
    // Has to come before the first tick or button click, since the strip uses the grid pointer
    // without testing it.
    alarmStrip_.AttachGrid(grid);
    row->addWidget(grid, 1);
}

// Serves three watched widgets. Returning false lets the event go on to its widget, which must
// still handle the resize or open its list; true, for a pad event that PadMouse has used, ends it
// there.
bool TForm_RealPlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == liveArea_ && event->type() == QEvent::Resize) {
        if (info_.LayoutEnabled && panes_->LayoutMode > 0) panes_->ApplyLayout();
        return false;
    }
    if (watched == presetBox_ && event->type() == QEvent::MouseButtonPress) {
        pages_.ShowPresetNames();
        return false;
    }
    // The pad is recognised by its object name, as no member of the window holds its pointer, so
    // renaming it in BuildPTZPage would cut off its mouse input.
    if (watched->objectName() == "Image_Direction" && pages_.PadMouse(event)) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace Client
