/*
 * The constructor builds the two rows, Apply turns them into a TMapInfo for the map list, and
 * CopyToLocalFolder then stores the picture locally. Each failure found by Apply is reported
 * through Notify and returns false with MapInfo untouched, so a caller may read MapInfo only after
 * success. Branches travel through the combo box as ID strings, with the name as the visible text.
 */
#include "client/map/Unit_Form_Map_AddMap.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <memory>

namespace Client {

TForm_Map_AddMap::TForm_Map_AddMap(TPublicInfo& info, QWidget* owner)
    : TForm_AdminDialog(owner, 427, 148 + kTitleHeight + 44), info_(info) {
    setObjectName("TForm_Map_AddMap");
    SetTitle(QString::fromUtf8("添加地图"));
    Notify = [](const std::string& text, int type) { Lib::ShowMsnMessage(text, type); };
    RzEdit_FileName = new QLineEdit(this);
    RzEdit_FileName->setObjectName("RzEdit_FileName");
    QAction* find =
        RzEdit_FileName->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(find, &QAction::triggered, this, &TForm_Map_AddMap::RzEdit_FileNameButtonClick);
    AddRow("地图文件：", RzEdit_FileName);
    RzComboBox_Branch = new QComboBox(this);
    RzComboBox_Branch->setObjectName("RzComboBox_Branch");
    info_.BranchList.ForEach([this](TBranch& branch) {
        RzComboBox_Branch->addItem(QString::fromStdString(branch.BranchName), QString::fromStdString(branch.BranchID));
    });
    // Qt selects the first item added to an empty combo box. Clearing that makes the operator
    // choose, and lets Apply detect a missing choice by the negative index.
    RzComboBox_Branch->setCurrentIndex(-1);
    AddRow("关联分支：", RzComboBox_Branch);
}

void TForm_Map_AddMap::RzEdit_FileNameButtonClick() {
    // Qt separates patterns with spaces, so kFilter becomes "*.bmp *.jpg (*.bmp *.jpg)".
    QString file = QFileDialog::getOpenFileName(this, QString::fromUtf8("地图文件"), QString(),
                                                QString("%1 (%1)").arg(kFilter).replace(';', ' '));
    // Cancelling yields an empty name and leaves the path entered before.
    if (!file.isEmpty() && QFileInfo::exists(file)) RzEdit_FileName->setText(QFileInfo(file).absoluteFilePath());
}

bool TForm_Map_AddMap::Apply() {
    std::string file = RzEdit_FileName->text().toStdString();
    if (file.empty()) {
        Notify("地图内容不能为空", 2);
        return false;
    }
    if (RzComboBox_Branch->currentIndex() < 0) {
        Notify("请选择一个分支", 2);
        return false;
    }
    std::string branchId = RzComboBox_Branch->currentData().toString().toStdString();
    TMapInfo* previous = info_.MapInfoList.FindByBranch(branchId);
    // Keep the ID, not the pointer: the old map is looked up afresh after RelateBranch has worked
    // on the list.
    std::string previousId = previous ? previous->MapID : std::string();
    auto map = std::make_unique<TMapInfo>();
    map->MapFilePath = file;
    map->BranchID = branchId;
    TMapInfo* added = map.get();
    // On any result but 1 the unique_ptr still owns the new map and deletes it on return.
    if (info_.MapInfoList.RelateBranch(map.get()) != 1) {
        Notify("新增地图失败", 2);
        return false;
    }
    map.release();  // the list owns it now
    // The old picture goes only now that the branch points at the new one.
    if (TMapInfo* old = previousId.empty() ? nullptr : info_.MapInfoList.FindByID(previousId))
        info_.MapInfoList.RemoveDitMap(old);
    CopyToLocalFolder(file, *added);
    MapInfo = added;
    return true;
}

void TForm_Map_AddMap::CopyToLocalFolder(const std::string& source, const TMapInfo& map) {
    std::string local = info_.MapInfoList.LocalFile(map.MapFilePath);
    if (local.empty()) return;
    // The error_code overloads report failure without throwing, so a copy problem cannot undo a
    // map already related.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(local).parent_path(), error);
    // A failed copy is fetched from the service when the map is shown.
    std::filesystem::copy_file(source, local, std::filesystem::copy_options::skip_existing, error);
}

}  // namespace Client
