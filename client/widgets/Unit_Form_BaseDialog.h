#pragma once
// The skinned dialog every dialog of the client derives from: a borderless
// window with rounded corners, a 23-pixel title strip that drags it, minimise,
// maximise and close buttons, and OK and Cancel buttons that end a modal run.
// GUI thread only.

#include "client/widgets/TitleDrag.h"

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class QToolButton;
class QFrame;

namespace Client {

class TForm_BaseDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 23;

    explicit TForm_BaseDialog(QWidget* owner = nullptr);

    void SetTitle(const QString& title);

public slots:
    void RzButton_OKClick();
    void RzButton_CancelClick();
    void Image_Button_CloseClick();
    void Image_Button_MinClick();
    void Image_Button_MaxClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The rounded window outline for the current size.
    void UpdateRegion();
    void LayoutTitle();
    // OK and Cancel follow the dialog's size (those the dialog did not move).
    void PlaceMainButtons();

    QFrame* RzPanel1;
    QFrame* RzPanel_Title;
    QLabel* Image_Title;
    QLabel* RzLabel_Title;
    QToolButton* RzBmpButton_Min;
    QToolButton* RzBmpButton_Max;
    QToolButton* RzBmpButton_Close;
    QFrame* RzPanel_Main;
    QLabel* Image_Main;
    QPushButton* RzBmpButton_OK;
    QPushButton* RzBmpButton_Channel;

private:
    TTitleDrag drag_;
    // Where PlaceMainButtons last put each button.
    QPoint okPlaced_;
    QPoint cancelPlaced_;
};

}  // namespace Client
