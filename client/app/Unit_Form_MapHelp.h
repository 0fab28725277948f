#pragma once
// The prompt shown when the map module opens and the client holds no map;
// "下次不再提示" is saved when the operator confirms. GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

class QCheckBox;

namespace Client {

class TMyIniFile;

class TForm_MapHelp : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_MapHelp(TMyIniFile& ini, QWidget* owner = nullptr);

public slots:
    void OKClick();

private:
    TMyIniFile& ini_;
    QCheckBox* RzCheckBox1;
};

}  // namespace Client
