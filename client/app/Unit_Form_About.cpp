/*
 * Builds the about dialog in one pass from the branding settings and the version text it is given.
 * The texts are copied into labels, so the settings are not needed once the constructor returns.
 */
#include "client/app/Unit_Form_About.h"

#include "client/core/Unit_Handler_IniFile.h"

#include <QLabel>
#include <QPushButton>

namespace Client {

// The version must not be null, since it is turned into a std::string.
TForm_About::TForm_About(const TMyIniFile& ini, const char* version, QWidget* owner) : TForm_BaseDialog(owner) {
    setObjectName("TForm_About");
    SetTitle(QString::fromUtf8("关于"));
    struct Line {
        const char* name;
        std::string text;
    } lines[] = {{"RzLabel_Name", ini.Face_TitleString},
                 {"RzLabel_Version", version},
                 {"RzLabel_Company", ini.Face_AboutString},
                 {"RzLabel_URL", ini.Face_LinkAddress}};
    int y = 20;
    for (const Line& line : lines) {
        auto* label = new QLabel(QString::fromStdString(line.text), RzPanel_Main);
        label->setObjectName(line.name);
        label->setGeometry(24, y, 300, 22);
        y += 28;
    }
    RzBmpButton_Channel->hide();
    RzBmpButton_OK->move(250, y + 8);
    // Four lines of 28 from y = 20 leave y at 132, so OK sits at 140 and the dialog is 205 high.
    resize(350, y + 23 + 50);
}

}  // namespace Client
