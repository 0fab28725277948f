#pragma once
// What the two recording schedule pages share: the tree of channels with
// check boxes, the week schedule over the recording templates, the template
// editor and the save of one schedule for every checked channel under the
// page's store type (0 the recorders' own tasks, 1 the recording servers').
// GUI thread only.

#include "client/core/Unit_Handler_WindowMessage.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace Client {

class TPublicInfo;
class TMyTree;
class TForm_WeekList;

class TForm_RecordSchedule : public QWidget {
    Q_OBJECT
public:
    TForm_RecordSchedule(TPublicInfo& info, int storeType, TWindowTargets::Role role, QWidget* parent);
    ~TForm_RecordSchedule() override;

    // The channel ids of the checked channel nodes, in tree order.
    std::vector<std::string> CheckedChannels() const;

    QTreeWidget* RzCheckTree_Remote;
    TForm_WeekList* WeekList;
    QPushButton* RzBmpButton_RecordPlan;
    QPushButton* RzBmpButton_OK;

public slots:
    void RzCheckTree_RemoteClick();
    void RzBmpButton_RecordPlanClick();
    void RzBmpButton_OKClick();

protected:
    // Where a page puts what it shows beside the schedule.
    QVBoxLayout* RightColumn() const { return right_; }
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // Once, before the tree is built.
    virtual void FirstShow() {}
    void LoadTree();

    TPublicInfo& info_;

private:
    const int storeType_;
    const TWindowTargets::Role role_;
    std::unique_ptr<TMyTree> tree_;
    QVBoxLayout* right_;
    bool shown_ = false;
};

}  // namespace Client
