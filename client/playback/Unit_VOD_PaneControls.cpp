/*
 * Carries out the playback window's buttons, pane menu and Alt keys on the current pane. Actions
 * on one pane do nothing when there is no current pane, and those that go through Playing also
 * need a running playback. Whether a pane plays, is paused or records is read from its Play at
 * each call, so no copy of that state is kept here. Play hands over to the found-file list when
 * the pane has nothing running.
 */
#include "client/playback/Unit_VOD_PaneControls.h"

#include "client/lib/ZorvikWithUIUtility.h"
#include "client/playback/Unit_VOD_FoundFiles.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QAction>
#include <QMenu>

namespace Client {

namespace {

// Both a label and a state: PrepareMenu sets this text and ToggleAllTags compares against it, so
// the two must share it.
constexpr const char* kHideAllTags = "隐藏所有标题框";

}  // namespace

TVODPaneControls::TVODPaneControls(TRePlayModule& module, TVODFoundFiles& files, QWidget& owner)
    : module_(module), files_(files) {
    // The owner is captured by reference as the parent of the question, so it must live as long as
    // this callback can run.
    ConfirmCloseRecording = [&owner] {
        return Lib::AskOkCancel(&owner, QString(), QString::fromUtf8("通道正在录像，关闭播放将关闭录像"));
    };
}

TVODContext* TVODPaneControls::Playing() {
    TVODContext* pane = module_.Panes.Current();
    return pane && pane->Play.Playing ? pane : nullptr;
}

void TVODPaneControls::Close() {
    TVODContext* pane = Playing();
    if (!pane) return;
    // Asked only while the pane records; a refusal leaves both the playback and the recording
    // going.
    if (pane->Play.Recording && !ConfirmCloseRecording()) return;
    pane->StopPlay();
}

void TVODPaneControls::CloseAll() { module_.Panes.StopAll(); }

void TVODPaneControls::Download() {
    if (TVODContext* pane = module_.Panes.Current()) pane->Play.Download();
}

void TVODPaneControls::PlayPause() {
    TVODContext* pane = module_.Panes.Current();
    if (!pane) return;
    if (!pane->Play.Paused) {
        pane->Play.Pause();
        return;
    }
    // Resume goes before Normal, as in Play, but here Normal is reached only from a pause.
    pane->Play.Resume();
    pane->Play.Normal();
}

void TVODPaneControls::Fast() {
    // Fast still runs at level 1 but not at 2; Slow below has its limit at the other end, running
    // at -1 but not at -2.
    if (TVODContext* pane = module_.Panes.Current(); pane && pane->Play.SpeedLevel < 2) pane->Play.Fast();
}

void TVODPaneControls::Slow() {
    if (TVODContext* pane = module_.Panes.Current(); pane && pane->Play.SpeedLevel >= -1) pane->Play.Slow();
}

void TVODPaneControls::ToggleTag() {
    if (TVODContext* pane = module_.Panes.Current()) pane->Arrange(!pane->ShowTag);
}

void TVODPaneControls::ToggleAllTags(const QMenu& menu) {
    // The choice comes from the entry's present text, not from the panes, so PrepareMenu must have
    // set up this menu first.
    const bool hide = menu.findChild<QAction*>("Menu_TagAll")->text() == QString::fromUtf8(kHideAllTags);
    // Goes over the whole pane list, whereas PrepareMenu looks only at the panes of the layout in
    // use when it picks the label.
    for (int i = 0; i < module_.Panes.Count(); ++i) module_.Panes.Items(i)->Arrange(!hide);
}

void TVODPaneControls::PrepareMenu(QMenu& menu, bool fullScreen) {
    TVODContext* pane = module_.Panes.Current();
    bool anyTag = false;
    for (int i = 0; i < module_.Panes.LayoutCount(); ++i)
        if (TVODContext* p = module_.Panes.Items(i); p && p->ShowTag) anyTag = true;
    auto action = [&menu](const char* name) { return menu.findChild<QAction*>(name); };
    action("Menu_TagAll")->setText(QString::fromUtf8(anyTag ? kHideAllTags : "显示所有标题框"));
    action("Menu_Tag")->setText(QString::fromUtf8(pane && pane->ShowTag ? "隐藏标题框" : "显示标题框"));
    const bool playing = pane && pane->Play.Playing;
    // The order counts: all entries first follow the playing state, then the four that need no
    // playback are switched on again, and last the download entry may be switched off. Running
    // this loop later would undo those exceptions.
    for (QAction* a : menu.actions()) a->setEnabled(playing);
    for (const char* always : {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll", "Menu_AllFullScreen"})
        action(always)->setEnabled(true);
    // Local recordings and plays by time have nothing to download.
    if (playing && (pane->File().Location == 1 || pane->File().PlayKind == 1))
        action("Menu_Download")->setEnabled(false);
    // A missing right can only take the entry away; having it does not enable a download ruled out
    // above.
    if (pane && !module_.Env.Can(TVODEnv::RightDownload, pane->Play.ChannelID()))
        action("Menu_Download")->setEnabled(false);
    action("Menu_AllFullScreen")->setText(QString::fromUtf8(fullScreen ? "退出全屏" : "全屏"));
}

void TVODPaneControls::ToggleSound() {
    TVODContext* pane = module_.Panes.Current();
    if (!pane) return;
    pane->Play.SoundOpen ? pane->Play.CloseSound() : pane->Play.OpenSound();
}

void TVODPaneControls::Pause() {
    if (TVODContext* pane = Playing()) pane->Play.Pause();
}

void TVODPaneControls::Play(TVODSearchMode mode) {
    TVODContext* pane = module_.Panes.Current();
    if (!pane) return;
    if (pane->Play.Paused) pane->Play.Resume();
    pane->Play.Normal();
    // Playing is tested after the calls above, so a pane that is playing, paused or not, is not
    // given a new file. Other search modes start nothing here.
    if (!pane->Play.Playing && mode == SearchFileList) files_.PlayTicked();
}

void TVODPaneControls::Stop() {
    if (TVODContext* pane = Playing()) pane->StopPlay();
}

void TVODPaneControls::OneByOne() {
    if (TVODContext* pane = Playing()) pane->Play.OneByOne();
}

void TVODPaneControls::ToggleZoom() {
    if (TVODContext* pane = Playing()) pane->ZoomMode ? pane->ZoomOff() : pane->ZoomOn();
}

// True means the key is one of these, even if nothing was playing and so nothing happened; false
// means another key or no current pane.
bool TVODPaneControls::AltKey(int key, TVODSearchMode mode) {
    TVODContext* pane = module_.Panes.Current();
    if (!pane) return false;
    TVODPlay& play = pane->Play;
    switch (key) {
        case Qt::Key_C:
        case Qt::Key_J:
            // As the stop button: the pane shows its background again.
            Stop();
            return true;
        case Qt::Key_D:
            Play(mode);
            return true;
        case Qt::Key_F:
            Pause();
            return true;
        case Qt::Key_G:
            if (play.Playing) play.Fast();
            return true;
        case Qt::Key_H:
            if (play.Playing) play.Slow();
            return true;
        case Qt::Key_P:
            if (play.Playing) play.Picture();
            return true;
        case Qt::Key_Q:
            // Tested here because ToggleSound itself asks only for a pane, not for a running
            // playback.
            if (play.Playing) ToggleSound();
            return true;
        case Qt::Key_V:
            // One key starts and ends a recording, depending on whether the pane is recording now.
            if (play.Playing) play.Recording ? play.StopRecord() : play.Record();
            return true;
        default:
            return false;
    }
}

}  // namespace Client
