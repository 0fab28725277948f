#pragma once
// "对讲": the sampling rate of a two-way talk with a recorder; the caller
// starts the talk with it. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

class QComboBox;

namespace Client {

class TForm_Talk : public TForm_AdminDialog {
    Q_OBJECT
public:
    explicit TForm_Talk(QWidget* owner = nullptr);

    // The chosen rate after OK.
    int SamplingRate = 0;

    QComboBox* RzComboBox1;

protected:
    bool Apply() override;
};

}  // namespace Client
