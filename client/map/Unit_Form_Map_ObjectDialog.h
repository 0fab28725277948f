#pragma once
// The object of a map icon: which branch or channel a new icon stands for,
// or which one an existing icon is related to. Lists every branch but the
// map's own, or every unlocked channel as "name(recorder)"; refuses an
// object that already has an icon of its kind on the current map. Changes
// only objects in memory; the map window sends the icons when edit mode
// ends. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;

namespace Client {

class TPublicInfo;
class TMapImageList;
class TMapInfo;
class TMapInfoItem;
class TBranch;
class TRemoteChannel;

class TForm_Map_ObjectDialog : public TForm_AdminDialog {
    Q_OBJECT
public:
    enum Kind { NewBranch, NewChannel, RelateBranch, RelateChannel };

    TForm_Map_ObjectDialog(TPublicInfo& info, TMapImageList& images, Kind kind, QWidget* owner = nullptr);

    // New icons: the current map in, the chosen object out.
    TMapInfo* MapInfo = nullptr;
    TBranch* Branch = nullptr;
    TRemoteChannel* Channel = nullptr;
    // Relating: the icon's item, whose ObjectID changes on OK.
    TMapInfoItem* MapItem = nullptr;
    std::function<void(const std::string&, int)> Notify;

    QLineEdit* RzEdit_Branch = nullptr;
    QComboBox* RzComboBox_Branch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    bool ForBranch() const { return kind_ == NewBranch || kind_ == RelateBranch; }
    void Fill();

    TPublicInfo& info_;
    TMapImageList& images_;
    Kind kind_;
    bool filled_ = false;
};

}  // namespace Client
