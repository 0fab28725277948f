#pragma once
// A snapshot linked to an alarm, stretched over the window. GUI thread only.

#include "client/widgets/Unit_Form_BaseDialog.h"

#include <string>

class QLabel;

namespace Client {

class TForm_AlarmDel_Picture : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_AlarmDel_Picture(QWidget* owner = nullptr);
    // False when the file is no picture this client reads.
    bool Load(const std::string& path);

    QLabel* Image1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace Client
