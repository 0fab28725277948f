#pragma once
// The route editor of a pan-tilt camera: one of its 16 cruise routes as a
// list of points (preset, stay time, speed), written to the device through
// the pane's command set. The grid always starts empty: routes are never
// read back from the device. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace Client {

class TPublicInfo;
class TRTVPlay;

class TForm_CruiseConfig : public TForm_AdminDialog {
    Q_OBJECT
public:
    static constexpr int kRouteCount = 16;
    static constexpr int kPresetCount = 128;
    // Points 0 ... kClearedPoints - 1 are cleared before a route is written.
    static constexpr int kClearedPoints = 17;
    enum Column { PointColumn = 0, PresetColumn = 1, StayColumn = 2, SpeedColumn = 3 };

    // route: the caller's route index (at least 0); play: the pane's commands.
    TForm_CruiseConfig(TPublicInfo& info, int route, TRTVPlay& play, QWidget* owner = nullptr);

    int Route() const { return route_; }

    QComboBox* RzComboBox_Cruise;
    QTableWidget* ctGrid_Cruise;
    QComboBox* RzComboBox1;
    QSpinBox* RzNumericEdit1;
    QSpinBox* RzNumericEdit2;
    QPushButton* RzButton_Add;
    QPushButton* RzButton_Del;
    QPushButton* RzButton_Save;

public slots:
    void RzComboBox_CruiseCloseUp();
    void RzButton_AddClick();
    void RzButton_DelClick();
    void RzButton_SaveClick();
    void ctGrid_CruiseCellClick(int row, int column);
    void RzComboBox1CloseUp();
    void RzNumericEdit1Exit();
    void RzNumericEdit2Exit();

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override { return true; }

private:
    void HideEditors();
    void PlaceEditor(QWidget* editor, int row, int column);
    void SetCell(int row, int column, const QString& text);

    TPublicInfo& info_;
    TRTVPlay& play_;
    int route_;
    int saveTag_ = 0;
};

}  // namespace Client
