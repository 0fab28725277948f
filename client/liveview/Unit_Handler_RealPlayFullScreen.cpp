#include "client/liveview/Unit_Handler_RealPlayFullScreen.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include <QLayout>
#include <QWidget>

namespace Client {

TRealPlayFullScreen::TRealPlayFullScreen(TPublicInfo& info, TRTVContextList& panes, QWidget& form)
    : info_(info), panes_(panes), form_(form) {}

void TRealPlayFullScreen::Toggle() {
    bool on = !info_.FullScreen;
    // The panes follow the new size once, after the switch.
    info_.LayoutEnabled = false;
    info_.FullScreen = on;
    if (ShowFullScreenLayout) ShowFullScreenLayout(on);
    SwitchTopWindow(on);
    emit Changed(on);
    form_.layout()->activate();
    info_.LayoutEnabled = true;
    panes_.ApplyLayout();
}

void TRealPlayFullScreen::SwitchTopWindow(bool on) {
    // The main window hides its own bars; the top window fills the screen.
    QWidget* top = form_.window();
    if (top != &form_) QMetaObject::invokeMethod(top, "SetFullScreen", Q_ARG(bool, on));
    if (on) {
        wasMaximized_ = top->isMaximized();
        top->showFullScreen();
    } else if (top->isFullScreen()) {
        wasMaximized_ ? top->showMaximized() : top->showNormal();
    }
}

void TRealPlayFullScreen::Set(bool on) {
    if (info_.FullScreen != on) Toggle();
}

}  // namespace Client
