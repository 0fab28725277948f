#pragma once
// The second main window: holds one module taken out of the main window
// (its button dragged outside). Closing hides it; its module form stays
// docked in it, hidden, until the main window docks it back. GUI thread.

#include "client/widgets/TitleDrag.h"

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

namespace Client {

class TForm_MainEx : public QWidget {
    Q_OBJECT
public:
    explicit TForm_MainEx(QWidget* owner = nullptr);

    // Docks form into the module area and shows the window; kind 1 to 5.
    void ShowModule(int kind, QWidget* form, const QString& title, const QString& caption);
    QFrame* ModuleArea() const { return RzPanel_Main_BK; }
    bool Shown() const { return shown_; }
    int ModuleKind() const { return moduleKind_; }

signals:
    // After the window was closed; the main window stops the module's panes.
    void Closed(int kind);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* RzPanel_MainMenu;
    QLabel* RzLabel_EXEName;
    QFrame* RzPanel_Main_BK;
    TTitleDrag drag_;
    bool shown_ = false;
    int moduleKind_ = 0;
};

}  // namespace Client
