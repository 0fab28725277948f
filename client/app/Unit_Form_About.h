#pragma once
// The about page: product name, version, company and web address from the
// branding settings. GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

namespace Client {

class TMyIniFile;

class TForm_About : public TForm_BaseDialog {
    Q_OBJECT
public:
    TForm_About(const TMyIniFile& ini, const char* version, QWidget* owner = nullptr);
};

}  // namespace Client
