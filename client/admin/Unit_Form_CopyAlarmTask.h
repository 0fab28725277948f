#pragma once
// The dialog "复制": picks the recorders or the channels of one device kind
// that an alarm setting is copied to. It only collects the targets; the
// alarm page builds and sends the tasks. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <memory>
#include <string>
#include <vector>

class QTreeWidget;

namespace Client {

class TPublicInfo;
class TMyTree;

class TForm_CopyAlarmTask : public TForm_AdminDialog {
    Q_OBJECT
public:
    enum Level { Recorders = 0, Channels = 1 };

    TForm_CopyAlarmTask(TPublicInfo& info, QWidget* owner = nullptr);
    ~TForm_CopyAlarmTask() override;

    // Set before each showing; Prepare then builds the tree.
    bool CheckAll = false;
    Level TargetLevel = Channels;
    std::string DeviceKind;
    void Prepare();

    // The ids of the chosen recorders or channels, in tree order (after OK).
    const std::vector<std::string>& Result() const { return result_; }

    QTreeWidget* RzCheckTree_Remote;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    TPublicInfo& info_;
    std::unique_ptr<TMyTree> tree_;
    std::vector<std::string> result_;
};

}  // namespace Client
