#pragma once
// Asks whether closing the main window exits or hides to the tray, and
// whether to ask again. GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

class QRadioButton;
class QCheckBox;

namespace Client {

class TMyIniFile;

class TForm_CloseChoose : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_CloseChoose(TMyIniFile& ini, QWidget* owner = nullptr);

public slots:
    void OKClick();

private:
    TMyIniFile& ini_;
    QRadioButton* RzRadioButton1;
    QRadioButton* RzRadioButton2;
    QCheckBox* RzCheckBox1;
};

}  // namespace Client
