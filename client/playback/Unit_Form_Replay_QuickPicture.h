#pragma once
// The quick-picture dialog: the time range and the number of pictures to
// take. With both times preset (a recording of the found-file list) the
// pickers show the recording's own times and cannot be changed.
//
// GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

#include <string>

class QSpinBox;
class QTimeEdit;

namespace Client {

class TForm_Replay_QuickPicture : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_Replay_QuickPicture(QWidget* owner = nullptr);

    // Set both before showing to preset and lock the pickers; after OK they
    // hold the pickers' times ("hh:nn:ss").
    std::string StartTimeText;
    std::string EndTimeText;
    // The number of pictures after OK.
    int PictureCount = 10;

    QTimeEdit* StartPicker() const { return start_; }
    QTimeEdit* EndPicker() const { return end_; }
    QSpinBox* CountBox() const { return count_; }

public slots:
    void RzButton_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimeEdit* start_;
    QTimeEdit* end_;
    QSpinBox* count_;
};

}  // namespace Client
