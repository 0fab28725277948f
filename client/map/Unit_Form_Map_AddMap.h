#pragma once
// Adds a map picture (bitmap or JPEG) to a branch: uploads the file in
// segments, relates it to the branch and keeps a copy in the local Map/
// folder. The branch's earlier map is removed only once the new one is
// related, so a failed upload leaves the branch with the map it had.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;

namespace Client {

class TPublicInfo;
class TMapInfo;

class TForm_Map_AddMap : public TForm_AdminDialog {
    Q_OBJECT
public:
    static constexpr const char* kFilter = "*.bmp;*.jpg";

    TForm_Map_AddMap(TPublicInfo& info, QWidget* owner = nullptr);

    // Picks the file with the file dialog.
    void RzEdit_FileNameButtonClick();

    // The new map after OK (owned by the map list).
    TMapInfo* MapInfo = nullptr;
    std::function<void(const std::string&, int)> Notify;

    QLineEdit* RzEdit_FileName = nullptr;
    QComboBox* RzComboBox_Branch = nullptr;

protected:
    bool Apply() override;

private:
    void CopyToLocalFolder(const std::string& source, const TMapInfo& map);

    TPublicInfo& info_;
};

}  // namespace Client
