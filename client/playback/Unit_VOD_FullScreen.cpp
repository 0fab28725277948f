/*
 * Takes the playback window in and out of full screen by folding its panels to nothing and laying
 * the panes out again. The state is the shared Info.FullScreen flag, which the pane list reads
 * through a callback. Toggle and Leave both run Switch before Relayout, since the panes are fitted
 * to the space the folding leaves.
 */
#include "client/playback/Unit_VOD_FullScreen.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_Layout.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QLayout>
#include <QShortcut>
#include <QWidget>

namespace Client {

// The maximum sizes read here are the ones FoldPanels restores, so this must be built after the
// window has fixed them and before anything is folded; otherwise it would remember 0.
TVODFullScreen::TVODFullScreen(TRePlayModule& module, QWidget& window, const TVODFullScreenPanels& panels)
    : module_(module),
      window_(window),
      panels_(panels),
      sidesWidth_(panels.Sides->maximumWidth()),
      barHeight_(panels.Bar->maximumHeight()),
      bottomHeight_(panels.Bottom->maximumHeight()),
      escape_(new QShortcut(
          QKeySequence(Qt::Key_Escape), &window, &window, [this] { Leave(); }, Qt::WindowShortcut)) {
    escape_->setEnabled(module_.Info.FullScreen);
    // Captures Info and not this object, so the pane list may keep the callback for as long as
    // Info lives.
    module_.Panes.FullScreen = [&info = module_.Info] { return info.FullScreen.load(); };
}

void TVODFullScreen::Toggle() {
    Switch(!module_.Info.FullScreen);
    Relayout();
}

bool TVODFullScreen::Leave() {
    if (!module_.Info.FullScreen) return false;
    Switch(false);
    Relayout();
    return true;
}

void TVODFullScreen::FoldPanels(bool fullScreen) {
    panels_.Sides->setFixedWidth(fullScreen ? 0 : sidesWidth_);
    panels_.Sides->setVisible(!fullScreen);
    panels_.Bar->setFixedHeight(fullScreen ? 0 : barHeight_);
    panels_.Bottom->setFixedHeight(fullScreen ? 0 : bottomHeight_);
}

void TVODFullScreen::Switch(bool on) {
    TPublicInfo& info = module_.Info;
    info.LayoutEnabled = false;
    info.FullScreen = on;
    // The main window hides its frame; it is reached by name, not included.
    if (QWidget* top = window_.window(); top != &window_)
        QMetaObject::invokeMethod(top, "SetFullScreen", Q_ARG(bool, on));
    FoldPanels(on);
    info.LayoutEnabled = true;
    // Escape is taken only in full screen; otherwise the key stays free for other handlers.
    escape_->setEnabled(on);
}

void TVODFullScreen::Relayout() {
    // Applies the new sizes at once instead of at a later event, the outer layout before the inner
    // one, so the panes are divided over the final area.
    window_.layout()->activate();
    panels_.VideoPage->layout()->activate();
    const int count = module_.Panes.LayoutCount();
    if (TVODLayout::IsLayout(count)) module_.Panes.Layout(count);
}

}  // namespace Client
