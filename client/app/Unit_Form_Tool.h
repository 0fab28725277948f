#pragma once
// The tool page: export, import and clearing of the service's data. The
// folder and file are paths on the service's machine; the choosers are
// members so that tests can answer them. GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

#include <functional>

namespace Client {

class TPublicInfo;

class TForm_Tool : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_Tool(TPublicInfo& info, QWidget* owner = nullptr);

    // Empty when the operator cancels.
    std::function<QString()> ChooseFolder;
    std::function<QString()> ChooseFile;
    std::function<bool()> ConfirmClear;

public slots:
    void RzButton_OutClick();
    void RzButton_InClick();
    void RzButton_ClearClick();

private:
    TPublicInfo& info_;
};

}  // namespace Client
