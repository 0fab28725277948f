#pragma once
// "轮循": the panes in which a cycling group runs, chosen on a miniature of
// the live layout. Idle panes can be chosen; playing and cycling panes are
// taken. GUI thread only.

#include "client/dialogs/Unit_Handler_PaneView.h"
#include "client/widgets/Unit_Form_AdminDialog.h"

#include <QColor>

#include <vector>

class QFrame;
class QPushButton;

namespace Client {

class TPublicInfo;

class TForm_PreviewGroup_Play : public TForm_AdminDialog {
    Q_OBJECT
public:
    static const QColor kChosen, kIdle, kPlaying, kCycling;
    static constexpr int kMiniatureWidth = 289;
    static constexpr int kMiniatureHeight = 169;

    TForm_PreviewGroup_Play(TPublicInfo& info, TPaneLayoutView panes, QWidget* owner = nullptr);

    // The chosen panes (indexes from 0, in pane order) after OK.
    std::vector<int> Chosen;

    QFrame* RzPanel_Window;
    // The miniature of pane i is named "Panel_Window<i>".
    QPushButton* Pane(int index) const;
    QColor PaneColor(int index) const;

public slots:
    void PaneClick(int index);

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    void Paint(int index, const QColor& color, const QString& caption);

    TPublicInfo& info_;
    TPaneLayoutView panes_;
    std::vector<QPushButton*> miniatures_;
    std::vector<QColor> colors_;
};

}  // namespace Client
