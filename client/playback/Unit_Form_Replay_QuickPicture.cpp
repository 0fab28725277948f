/*
 * Asks for a time range and a picture count, and hands them back through public fields. The caller
 * may fill StartTimeText and EndTimeText before showing; showEvent then copies them into the
 * pickers and locks these. OK writes the picker times and the count to the same fields before
 * passing control to the base dialog.
 */
#include "client/playback/Unit_Form_Replay_QuickPicture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace Client {

namespace {

// The time of "yyyy-mm-dd hh:nn:ss" (or of a bare "hh:nn:ss").
QTime TimeOf(const std::string& text) {
    // The last eight characters are the time: "2024-03-05 08:15:30" gives "08:15:30". Text that
    // does not parse gives an invalid QTime, which the picker's setTime ignores.
    const std::string time = text.size() >= 8 ? text.substr(text.size() - 8) : text;
    return QTime::fromString(QString::fromStdString(time), "HH:mm:ss");
}

}  // namespace

TForm_Replay_QuickPicture::TForm_Replay_QuickPicture(QWidget* owner) : TForm_BaseDialog(owner) {
    setObjectName("TForm_Replay_QuickPicture");
    SetTitle(QString::fromUtf8("快照"));
    auto* group = new QGroupBox(QString::fromUtf8("设置"), RzPanel_Main);
    group->setObjectName("RzGroupBox1");
    group->setGeometry(12, 10, 291, 150);
    // The fields are created without a parent; setParent here places them in the group, which then
    // owns them.
    auto row = [group](const char* text, QWidget* field, int y) {
        auto* label = new QLabel(QString::fromUtf8(text), group);
        label->setGeometry(16, y + 3, 100, 18);
        field->setParent(group);
        field->setGeometry(120, y, 150, 24);
    };
    start_ = new QTimeEdit(QTime(0, 0, 0));
    start_->setObjectName("RzDateTimePicker_StartTime");
    end_ = new QTimeEdit(QTime(23, 59, 59));
    end_->setObjectName("RzDateTimePicker_EndTime");
    for (QTimeEdit* picker : {start_, end_}) picker->setDisplayFormat("HH:mm:ss");
    count_ = new QSpinBox;
    count_->setObjectName("RzSpinEdit_Count");
    count_->setRange(1, 10);
    count_->setValue(10);
    row("开始时间：", start_, 28);
    row("结束时间：", end_, 66);
    row("生成快照数量：", count_, 104);
    // Removes the connections from OK to this dialog made by the base constructor, so that a click
    // runs only the slot below, which calls the base handler itself.
    disconnect(RzBmpButton_OK, nullptr, this, nullptr);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_Replay_QuickPicture::RzButton_OKClick);
    RzBmpButton_OK->move(120, 176);
    RzBmpButton_Channel->move(214, 176);
    resize(315, 237 + kTitleHeight);
}

void TForm_Replay_QuickPicture::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    // One text alone is not a preset: the pickers stay editable and keep their values. After OK
    // both texts are filled, so showing the same object again locks the pickers unless the caller
    // clears them.
    const bool preset = !StartTimeText.empty() && !EndTimeText.empty();
    if (preset) {
        start_->setTime(TimeOf(StartTimeText));
        end_->setTime(TimeOf(EndTimeText));
    }
    start_->setEnabled(!preset);
    end_->setEnabled(!preset);
}

void TForm_Replay_QuickPicture::RzButton_OKClick() {
    // The results are stored before the base handler runs, so they are in place when it ends the
    // dialog. A preset that carried a date comes back as the time only.
    StartTimeText = start_->time().toString("HH:mm:ss").toStdString();
    EndTimeText = end_->time().toString("HH:mm:ss").toStdString();
    PictureCount = count_->value();
    TForm_BaseDialog::RzButton_OKClick();
}

}  // namespace Client
